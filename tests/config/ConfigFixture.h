// A small configuration for the config layer's tests: menus in an order of their own (active
// lists that reorder what is declared, inactive items), and a broken view, colour space, look and
// named transform, each naming a file that is not there, besides a colour space whose file's
// directory is a context variable.
#pragma once

namespace huecast::test {

inline constexpr const char* orderedConfig = R"yaml(ocio_profile_version: 2.3
name: ordered
environment:
  SHOT: unset
search_path: "."
roles:
  default: lin
  scene_linear: lin
file_rules:
  - !<Rule> {name: Default, colorspace: lin}
displays:
  Alpha:
    - !<View> {name: Plain, colorspace: out}
    - !<View> {name: Broken, colorspace: broken_cs}
  Beta:
    - !<View> {name: Plain, colorspace: out}
  Gamma:
    - !<View> {name: Plain, colorspace: out}
active_displays: [Beta, Alpha]
active_views: []
inactive_colorspaces: [old]
looks:
  - !<Look> {name: fine_look, process_space: lin, transform: !<CDLTransform> {slope: [1.1, 1, 0.9]}}
  - !<Look> {name: broken_look, process_space: lin, transform: !<FileTransform> {src: missing_look.cube}}
named_transforms:
  - !<NamedTransform> {name: broken_nt, transform: !<FileTransform> {src: missing_nt.cube}}
  - !<NamedTransform> {name: fine_nt, transform: !<ExponentTransform> {value: [2, 2, 2, 1]}}
colorspaces:
  - !<ColorSpace> {name: old}
  - !<ColorSpace> {name: lin}
  - !<ColorSpace>
    name: out
    from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1]}
  - !<ColorSpace>
    name: broken_cs
    to_scene_reference: !<FileTransform> {src: missing_cs.cube}
  - !<ColorSpace>
    name: shot_cs
    to_scene_reference: !<FileTransform> {src: $SHOT/grade.cube}
)yaml";

} // namespace huecast::test
