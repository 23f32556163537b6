#pragma once

#include <QImage>
#include <QString>

namespace quarrow {

/** Number of flag pictures. */
inline constexpr int kFlagCount = 14;

/** Size of one flag picture in pixels. */
inline constexpr int kFlagWidth = 18;
inline constexpr int kFlagHeight = 12;

/**
 * The flag index shown beside a language name (compared with regard to case), or -1 when the
 * name has no flag.
 */
int FlagIndex(const QString &languageName);

/** Draws flag picture index (0 to kFlagCount - 1), 18 x 12, 32-bit; a null image otherwise. */
QImage FlagImage(int index);

} // namespace quarrow
