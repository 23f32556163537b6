#pragma once

#include "searchrun.h"

#include <memory>

namespace quarrow {

namespace index {
class PropertyIndex;
}

/** A PropertyReader that answers through @p index, which it keeps alive. */
PropertyReader IndexedReader(std::shared_ptr<index::PropertyIndex> index);

} // namespace quarrow
