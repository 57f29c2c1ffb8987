#pragma once

// Configuration images as files: whole-file reads and atomic writes.

#include "core/layouts/cfg_versions.h"

#include <string>

namespace vek::cli {

// The whole file, or a UsageError naming it.
ByteImage readImageFile(const std::string& path);

// Writes a temporary file beside `path`, syncs it and renames it over `path`,
// so that a failed write (or a killed program) never leaves a truncated image.
// An image may hold the unit's PINs: a new file is its owner's alone, a file
// written over keeps its own mode, and the temporary file has that mode from
// the moment it exists.
void writeImageFileAtomically(const std::string& path, const ByteImage& bytes);

}  // namespace vek::cli
