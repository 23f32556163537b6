/*
 * Binds a shared property index into a reader callable that sends each path through
 * ReadThroughIndex.
 */
#include "indexedreader.h"

#include "propertyindex.h"
#include "readthrough.h"

namespace quarrow {

PropertyReader IndexedReader(std::shared_ptr<index::PropertyIndex> index)
{
    // The closure owns a shared_ptr, so the index outlives the caller's own reference.
    return [index = std::move(index)](const std::filesystem::path &path) {
        return index::ReadThroughIndex(*index, path);
    };
}

} // namespace quarrow
