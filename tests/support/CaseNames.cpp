#include "CaseNames.h"

#include <cctype>

namespace huecast::test {

std::string commandLineName(size_t index, const std::vector<std::string>& words) {
    std::string name = std::to_string(index); // the index keeps names unique after the dropping
    if (words.empty())
        return name + "_empty"; // test discovery would swap a bare index for the printed case
    for (const std::string& word : words) {
        name += '_';
        for (const char ch : word)
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
    }
    return name;
}

} // namespace huecast::test
