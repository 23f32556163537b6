#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace quarrow {

/**
 * The SVG document @p document rewritten so that nothing in it can make a renderer read
 * anything but these bytes: no document type (its entities and attribute defaults applied,
 * within bounds; an external entity left unread), no processing instructions (style sheets
 * among them), no comments, and the links of `a` elements dropped. Nothing, with @p error,
 * when the picture needs anything from outside (an `href` that is not a `#fragment`, or on an
 * `image` anything but an embedded PNG, JPEG or GIF; a CSS `@import`; a `url()` of anything
 * but a `#fragment`) or is beyond the bounds of a thumbnail: nested too deeply, too much to
 * draw once every reference is followed, references that loop, embedded pictures too large,
 * entities that expand too far, or malformed markup.
 */
std::optional<QByteArray> SelfContainedSvg(const QByteArray &document, QString *error);

} // namespace quarrow
