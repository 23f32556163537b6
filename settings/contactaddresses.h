#pragma once

namespace quarrow {

/** The maker's support mailbox: named by "More ..." in the filter menu and by the mail links. */
inline constexpr char kSupportEmailAddress[] = "support@example.org";

} // namespace quarrow
