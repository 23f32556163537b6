#pragma once

#include "appsettings.h"

class QWidget;

namespace quarrow {

/**
 * Applies the stored placement to a window that is not shown yet. A window stored minimized
 * comes back normal at the stored bounds; a maximized one gets the stored bounds as its
 * normal bounds and then becomes maximized. On first start (FirstStart set, nothing stored)
 * the stored size is centred on the primary screen's free area; the bounds are then moved
 * onto the screen showing most of them (the primary one when none does) and shrunk to its
 * free area.
 */
void RestorePlacement(QWidget &window, const AppSettings &settings);

/**
 * For a shown window in normal state: moves its frame (title bar included) inside the free
 * area of the screen showing most of it, shrinking the window where the frame is larger.
 */
void KeepFrameOnScreen(QWidget &window);

/** Puts the window at the top-left corner of the primary screen, keeping its size, and shows it. */
void ResetPosition(QWidget &window);

/**
 * Stores the window's state (0 normal, 1 minimized, 2 maximized) and its normal bounds
 * (for a minimized or maximized window, the bounds it returns to) in @p settings, and clears
 * FirstStart: from then on the stored placement is used.
 */
void RecordPlacement(const QWidget &window, AppSettings &settings);

} // namespace quarrow
