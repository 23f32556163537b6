#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

namespace quarrow {

struct AppSettings;

/** The buttons of the help page and the (hidden) "Settings" button of the main window. */
struct HelpControls
{
    QAbstractButton *ButtonWeb = nullptr;
    QAbstractButton *ButtonEMail = nullptr;
    QAbstractButton *ButtonAbout = nullptr;
    QAbstractButton *BitBtnSettings = nullptr;
};

/**
 * The work of the help page: the web and mail links, the About box and the Settings dialog,
 * each dialog created for one showing, translated, centred and shown modally over the window.
 */
class HelpPanel : public QObject
{
    Q_OBJECT
public:
    /** @p settings must outlive the panel; @p versionText goes into links and the About box. */
    HelpPanel(const HelpControls &controls, AppSettings &settings, const QString &versionText,
              QWidget *window);

public Q_SLOTS:
    /** "Web page": opens the product web page with the version in its query. */
    void ButtonWebClick();
    /** "E-mail us": opens a mail to support with the version in its subject. */
    void ButtonEMailClick();
    /** "About": shows the About box. */
    void ButtonAboutClick();
    /** "Settings": shows the Settings dialog on the image open dialog's filter text. */
    void BitBtnSettingsClick();

private:
    AppSettings &m_settings;
    QString m_versionText;
    QWidget *m_window;
};

} // namespace quarrow
