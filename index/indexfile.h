#pragma once

#include <cstdint>
#include <filesystem>

namespace quarrow::index {

/** $XDG_CACHE_HOME/quarrow/properties.sqlite, or where Qt puts the user's cache. */
std::filesystem::path DefaultIndexFile();

/** Bytes the database @p file takes on disk, with its journal; 0 when there is none. */
std::uint64_t IndexFileSize(const std::filesystem::path &file);

/**
 * Deletes the database @p file with its journal and shared memory; true when none is left. A
 * search that has it open goes on with the file it opened.
 */
bool ForgetIndexFile(const std::filesystem::path &file);

/**
 * Moves the damaged database @p file to the same name with ".corrupt" added (replacing one put
 * there before), and deletes its journal and shared memory, so a new database starts there.
 */
void SetIndexFileAside(const std::filesystem::path &file);

} // namespace quarrow::index
