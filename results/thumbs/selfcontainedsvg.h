#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace quarrow {

/**
 * The SVG document @p document rewritten so that nothing in it can make a renderer read
 * anything but these bytes: no document type (its internal entities expanded, within bounds),
 * no processing instructions (style sheets among them), no comments, and the links of `a`
 * elements dropped. Nothing, with @p error, when the picture needs anything from outside
 * (an `href` that is neither a `#fragment` nor an embedded PNG, JPEG or GIF, a CSS `@import`,
 * a `url()` of something other than a `#fragment`, an external entity) or when it is beyond
 * the bounds of a thumbnail: nested too deeply, too many elements once every reference is
 * followed, references that loop, embedded pictures that are too large, or malformed markup.
 */
std::optional<QByteArray> SelfContainedSvg(const QByteArray &document, QString *error);

} // namespace quarrow
