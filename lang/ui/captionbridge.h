#pragma once

class QWidget;

namespace quarrow {

/**
 * Gives each page of the tab widgets and tool boxes of form a string property "Caption" that
 * reads and writes the page's tab text, so the translator reaches tab captions like any other
 * text. Safe to call again: captions are refreshed, nothing is installed twice.
 */
void ExposeCompositeCaptions(QWidget *form);

/** The name of the page property that carries the tab caption. */
inline constexpr char kCaptionProperty[] = "Caption";

} // namespace quarrow
