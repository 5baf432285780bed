// huecast web viewer: uploads the textures of a bake line as the line says, uploads a raw
// rgbaf16le frame (interleaved RGBA 16-bit floats, little-endian, rows from the top) and draws
// it through the baked function with an exposure in stops applied before the view.
//
// The page also takes its inputs from its address, for scripted use:
//   viewer.html?line=URL&frame=URL&size=WxH[&exposure=STOPS][&report=URL]
// With report, it draws once and POSTs to that URL a JSON object with the pixels read back
// (base64 of 8-bit RGBA from the canvas and of 10-bit RGB10_A2 words, rows from the top) and
// the extensions it enabled, or the error that stopped it.
"use strict";

// One triangle over the viewport, in each shading language a line may come in: GLSL ES 3.0 and,
// for views whose text the library writes in it, GLSL ES 1.0 (no 3D textures and no ACES 2.0
// views there). The frame's row 0 is its top; the framebuffer's is its bottom.
const SHADERS = {
  "glsl-es-3.0": {
    vertex: `#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
`,
    fragment: (line) => `#version 300 es
${line.shader.text}
uniform sampler2D huecastViewerFrame;
uniform float huecastViewerExposure;
out vec4 huecastViewerColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    at.y = textureSize(huecastViewerFrame, 0).y - 1 - at.y;
    vec4 pixel = texelFetch(huecastViewerFrame, at, 0);
    pixel.rgb *= exp2(huecastViewerExposure);
    huecastViewerColor = vec4(${line.shader.functionName}(pixel).rgb, 1.0);
}
`,
  },
  "glsl-es-1.0": {
    vertex: `#version 100
attribute vec2 huecastViewerCorner;
void main() {
    gl_Position = vec4(huecastViewerCorner, 0.0, 1.0);
}
`,
    fragment: (line) => `#version 100
${line.shader.text}
uniform sampler2D huecastViewerFrame;
uniform vec2 huecastViewerSize;
uniform float huecastViewerExposure;
void main() {
    vec2 at = vec2(gl_FragCoord.x, huecastViewerSize.y - gl_FragCoord.y) / huecastViewerSize;
    vec4 pixel = texture2D(huecastViewerFrame, at);
    pixel.rgb *= exp2(huecastViewerExposure);
    gl_FragColor = vec4(${line.shader.functionName}(pixel).rgb, 1.0);
}
`,
  },
};

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function bytesBase64(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

// The upload of each format the line names: internal format, format, type, array.
function uploadOf(gl, name) {
  const uploads = {
    R32F: [gl.R32F, gl.RED, gl.FLOAT, Float32Array],
    RGB32F: [gl.RGB32F, gl.RGB, gl.FLOAT, Float32Array],
    R16F: [gl.R16F, gl.RED, gl.HALF_FLOAT, Uint16Array],
    RGB16F: [gl.RGB16F, gl.RGB, gl.HALF_FLOAT, Uint16Array],
  };
  if (!(name in uploads)) throw new Error(`unknown texture format ${name}`);
  return uploads[name];
}

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
    throw new Error(`the shader does not compile: ${gl.getShaderInfoLog(shader)}`);
  return shader;
}

class Viewer {
  constructor(canvas) {
    this.canvas = canvas;
    this.gl = canvas.getContext("webgl2", {
      alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true,
    });
    if (!this.gl) throw new Error("this browser offers no WebGL 2");
    this.program = null;
    this.textures = [];
    this.frame = null;
    this.exposure = 0;
    this.enabled = []; // the extensions the lines' textures asked for
    this.corners = null;
  }

  // The line's program, textures and uniforms; the frame stays on unit 0.
  setLine(line) {
    const gl = this.gl;
    const shaders = SHADERS[line.shader.language];
    if (!shaders)
      throw new Error(`a ${line.shader.language} line: bake with --shader glsl-es-3.0`);
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, shaders.vertex));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, shaders.fragment(line)));
    gl.bindAttribLocation(program, 0, "huecastViewerCorner");
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
      throw new Error(`the program does not link: ${gl.getProgramInfoLog(program)}`);
    this.textures.forEach((texture) => gl.deleteTexture(texture));
    if (this.program) gl.deleteProgram(this.program);
    this.program = program;
    gl.useProgram(program);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    this.textures = line.textures.map((t, i) => this.loadTexture(t, i + 1));
    line.uniforms.forEach((u) => this.setUniform(u));
    gl.uniform1i(gl.getUniformLocation(program, "huecastViewerFrame"), 0);
  }

  loadTexture(t, unit) {
    const gl = this.gl;
    // Without the extension a linearly filtered 32-bit texture samples as black, silently.
    for (const extension of t.requires || []) {
      if (!gl.getExtension(extension))
        throw new Error(`texture ${t.samplerName} needs ${extension}, which this browser ` +
                        "lacks: bake with --texture-format half");
      if (!this.enabled.includes(extension)) this.enabled.push(extension);
    }
    const [internal, format, type, ArrayType] = uploadOf(gl, t.format);
    const bytes = base64Bytes(t.data);
    const data = new ArrayType(bytes.buffer, 0, bytes.length / ArrayType.BYTES_PER_ELEMENT);
    const target = t.dimensions === 3 ? gl.TEXTURE_3D : gl.TEXTURE_2D;
    const filter = t.filter === "linear" ? gl.LINEAR : gl.NEAREST;
    const texture = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(target, texture);
    gl.texParameteri(target, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(target, gl.TEXTURE_MAG_FILTER, filter);
    for (const wrap of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T, gl.TEXTURE_WRAP_R])
      gl.texParameteri(target, wrap, gl.CLAMP_TO_EDGE);
    if (target === gl.TEXTURE_3D)
      gl.texImage3D(target, 0, internal, t.width, t.height, t.depth, 0, format, type, data);
    else
      gl.texImage2D(target, 0, internal, t.width, t.height, 0, format, type, data);
    gl.uniform1i(gl.getUniformLocation(this.program, t.samplerName), unit);
    gl.activeTexture(gl.TEXTURE0);
    return texture;
  }

  setUniform(u) {
    const gl = this.gl;
    const at = gl.getUniformLocation(this.program, u.name);
    const set = {
      double: () => gl.uniform1f(at, u.value),
      bool: () => gl.uniform1i(at, u.value ? 1 : 0),
      float3: () => gl.uniform3fv(at, u.value),
      floatArray: () => gl.uniform1fv(at, u.value),
      intArray: () => gl.uniform1iv(at, u.value),
    };
    set[u.type]();
  }

  // The frame's bytes as a 16-bit float RGBA texture, read texel by texel.
  setFrame(bytes, width, height) {
    const gl = this.gl;
    if (bytes.byteLength !== width * height * 8)
      throw new Error(`${bytes.byteLength} bytes for ${width}x${height} rgbaf16le pixels`);
    if (!this.frame) this.frame = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.frame);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA16F, width, height, 0, gl.RGBA, gl.HALF_FLOAT,
                  new Uint16Array(bytes.buffer, bytes.byteOffset, width * height * 4));
    this.canvas.width = width;
    this.canvas.height = height;
  }

  // Draws into the bound framebuffer: the canvas, or a target of readTenBit.
  draw() {
    const gl = this.gl;
    if (!this.program || !this.frame) return;
    gl.useProgram(this.program);
    const { width, height } = this.canvas;
    gl.uniform1f(gl.getUniformLocation(this.program, "huecastViewerExposure"), this.exposure);
    gl.uniform2f(gl.getUniformLocation(this.program, "huecastViewerSize"), width, height);
    if (!this.corners) { // the triangle's corners, for the GLSL ES 1.0 vertex shader
      this.corners = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, this.corners);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.enableVertexAttribArray(0);
    }
    gl.viewport(0, 0, width, height);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    const error = gl.getError();
    if (error !== gl.NO_ERROR) throw new Error(`WebGL error 0x${error.toString(16)}`);
  }

  // The canvas as 8-bit RGBA, rows from the top.
  readEightBit() {
    const gl = this.gl;
    const { width, height } = this.canvas;
    const pixels = new Uint8Array(width * height * 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return flipRows(pixels, width * 4, height);
  }

  // A draw into RGB10_A2, which WebGL 2 renders to and reads back without an extension: one
  // little-endian word a pixel, red in the low 10 bits, rows from the top.
  readTenBit() {
    const gl = this.gl;
    const { width, height } = this.canvas;
    const target = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, target);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGB10_A2, width, height);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
    gl.bindTexture(gl.TEXTURE_2D, this.frame);
    this.draw();
    const words = new Uint32Array(width * height);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_INT_2_10_10_10_REV, words);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(target);
    return flipRows(new Uint8Array(words.buffer), width * 4, height);
  }
}

function flipRows(bytes, rowBytes, height) {
  const flipped = new Uint8Array(bytes.length);
  for (let y = 0; y < height; ++y)
    flipped.set(bytes.subarray(y * rowBytes, (y + 1) * rowBytes), (height - 1 - y) * rowBytes);
  return flipped;
}

function showStatus(text, failed) {
  const status = document.getElementById("status");
  status.textContent = text;
  status.className = failed ? "failed" : "";
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// A scripted run: draw once, then report what was drawn, or why nothing was.
async function runFromAddress(viewer, params) {
  const report = params.get("report");
  let result;
  try {
    if (!viewer) throw new Error("this browser offers no WebGL 2");
    const [width, height] = params.get("size").split("x").map(Number);
    const lineText = new TextDecoder().decode(await fetchBytes(params.get("line")));
    viewer.setLine(JSON.parse(lineText));
    viewer.setFrame(await fetchBytes(params.get("frame")), width, height);
    viewer.exposure = Number(params.get("exposure") || 0);
    viewer.draw();
    const gl = viewer.gl;
    result = {
      renderer: gl.getParameter(gl.RENDERER),
      version: gl.getParameter(gl.VERSION),
      enabled: viewer.enabled,
      width, height,
      bits8: bytesBase64(viewer.readEightBit()),
      bits10: bytesBase64(viewer.readTenBit()),
    };
    viewer.draw();
    showStatus(`${width}x${height}, drawn`);
  } catch (error) {
    result = { error: String(error.message || error) };
    showStatus(result.error, true);
  }
  if (report)
    await fetch(report, { method: "POST", body: JSON.stringify(result) });
}

function wireControls(viewer) {
  const redraw = () => {
    try {
      viewer.draw();
    } catch (error) {
      showStatus(error.message, true);
    }
  };
  const exposure = document.getElementById("exposure");
  exposure.addEventListener("input", () => {
    viewer.exposure = Number(exposure.value);
    document.getElementById("stops").textContent =
      (viewer.exposure >= 0 ? "+" : "") + viewer.exposure.toFixed(1);
    redraw();
  });
  document.getElementById("line").addEventListener("change", async (event) => {
    try {
      viewer.setLine(JSON.parse(await event.target.files[0].text()));
      showStatus(`bake line: ${event.target.files[0].name}`);
      redraw();
    } catch (error) {
      showStatus(error.message, true);
    }
  });
  document.getElementById("frame").addEventListener("change", async (event) => {
    try {
      const width = Number(document.getElementById("width").value);
      const height = Number(document.getElementById("height").value);
      const bytes = new Uint8Array(await event.target.files[0].arrayBuffer());
      viewer.setFrame(bytes, width, height);
      showStatus(`frame: ${event.target.files[0].name}, ${width}x${height}`);
      redraw();
    } catch (error) {
      showStatus(error.message, true);
    }
  });
}

(function start() {
  let viewer = null;
  try {
    viewer = new Viewer(document.getElementById("view"));
    wireControls(viewer);
  } catch (error) {
    showStatus(error.message, true);
  }
  const params = new URLSearchParams(window.location.search);
  if (params.has("line")) runFromAddress(viewer, params);
})();
