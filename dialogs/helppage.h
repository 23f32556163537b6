#pragma once

#include <memory>
#include <QString>
#include <QWidget>

namespace Ui {
class HelpPage;
}

namespace quarrow {

struct AppSettings;

/**
 * The help page (`TabHelp`): the web and mail links, the About box, and the Settings dialog
 * that the window's "Settings" button beside "Help" opens. Each dialog is created for one showing,
 * translated, centred and shown modally over the window.
 */
class HelpPage : public QWidget
{
    Q_OBJECT
public:
    /** @p settings must outlive the page; @p versionText goes into links and the About box. */
    HelpPage(AppSettings &settings, const QString &versionText, QWidget *parent = nullptr);
    ~HelpPage() override;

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
    std::unique_ptr<Ui::HelpPage> ui;
    AppSettings &m_settings;
    QString m_versionText;
};

} // namespace quarrow
