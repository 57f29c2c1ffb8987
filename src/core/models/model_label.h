#pragma once
// How messages name a model: by its catalogue name, the name installers
// know it by, with its number after it ("VX-40 (40)"); the number tells the
// two models of an old and new library pair apart where their names are
// alike. Without a name, the number alone.

#include <string>

namespace vek {

inline std::string modelLabel(const std::string& name, int id)
{
    const std::string number = std::to_string(id);
    if (name.empty() || name == number)
        return number;
    return name + " (" + number + ")";
}

}  // namespace vek
