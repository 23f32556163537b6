#pragma once

#include <functional>
#include <QList>
#include <QString>

class QWidget;

namespace quarrow {

struct AppSettings;
class TLangChanger;

/** Creates one dialog form owned by the given window. */
using FormFactory = std::function<QWidget *(QWidget *owner)>;

/**
 * Every dialog form of the program, in the order the template writer saves them. The forms
 * are created with their designed texts and never shown.
 */
QList<FormFactory> DialogForms(AppSettings &settings);

/**
 * The hidden "LNG" button's work: writes the template entries of the main window (with its
 * texts of the moment) and then of each dialog form into the translator's template file.
 */
void WriteLanguageTemplate(TLangChanger &changer, QWidget *mainWindow, AppSettings &settings);

} // namespace quarrow
