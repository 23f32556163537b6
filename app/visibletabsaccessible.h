#pragma once

namespace quarrow {

/**
 * Makes screen readers see only the visible tabs of every tab bar: Qt lists a tab hidden with
 * QTabBar::setTabVisible(false) like any other. Installs an accessibility factory once; tab
 * bars whose interface already exists keep it.
 */
void ExposeOnlyVisibleTabs();

} // namespace quarrow
