#include "logic/files/file_notice.h"

namespace vek {

FileProblem fileProblemOf(const std::exception& e)
{
    if (const auto* file = dynamic_cast<const ConfigFileError*>(&e))
        return *file;
    if (const auto* access = dynamic_cast<const FileAccessError*>(&e))
        return *access;
    return FileFailure::Unexpected;
}

}  // namespace vek
