#include "modules/moduleabi.h"

// A camera RAW module of another interface version: the reader must refuse it without
// calling into it (its functions are missing).
namespace {

constexpr QuarrowRawModule Module{QUARROW_MODULE_VERSION + 1, nullptr, nullptr};

} // namespace

extern "C" const QuarrowRawModule *quarrow_raw_module()
{
    return &Module;
}
