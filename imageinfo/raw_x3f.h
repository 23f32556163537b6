#pragma once

#include "probes.h"

namespace quarrow::imageinfo {

/** True when the content starts like a Foveon X3F file. */
bool isX3f(const Source &src);

/**
 * The size of the raw image section of an X3F file (the developed image, before the turn
 * the camera's rotation field asks for), 8 bits x 3 samples. Unreadable when the section
 * directory or the raw section is missing or broken.
 */
ImageProperties readX3f(const Source &src);

/** readX3f() for a file that starts like X3F; nullopt for any other. */
ProbeResult probeX3f(const Source &src);

} // namespace quarrow::imageinfo
