#pragma once

#include "probes.h"

#include <filesystem>
#include <span>

namespace quarrow::imageinfo {

/** The stages of the reading order; an entry belongs to one. */
enum class Tier
{
    Content,    ///< own probes, by the content's signature
    Raw,        ///< camera RAW: by extension (tried first then) or by a RAW signature
    HeaderOnly, ///< own header readers for formats otherwise left to Magick++
    Library,    ///< Magick++ ping, for anything else it knows
};

/** A reader of the registry: the open file and its name (a hint only; the content decides). */
using FormatReader = ProbeResult (*)(const Source &src, const std::filesystem::path &path);

/** One entry of the registry. */
struct FormatEntry
{
    const char *format; ///< the format the entry reads, as ImageProperties::format names it
    Tier tier;
    FormatReader read;
};

/** Every entry, in the order tried within its tier: strong signatures first. */
std::span<const FormatEntry> formatRegistry();

/** What dispatch() found: the answer and the entry that gave it. */
struct Dispatched
{
    ProbeResult result;                 ///< nullopt when no entry recognised the file
    const FormatEntry *entry = nullptr; ///< the entry that answered; null with no answer
};

/**
 * Reads @p src (the file at @p path, open) through the registry, tier by tier: camera RAW
 * first when the name has a RAW extension, else the content probes, camera RAW by content,
 * the header-only readers, then Magick++. The first entry that recognises the content answers,
 * valid or not, and its answer carries the entry's format unless the reader named one.
 */
Dispatched dispatch(const Source &src, const std::filesystem::path &path);

/** The entries of one tier in order; the first that recognises the content answers. */
ProbeResult readTier(Tier tier, const Source &src, const std::filesystem::path &path);

} // namespace quarrow::imageinfo
