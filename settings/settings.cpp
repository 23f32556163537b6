/*
 * Copies settings between AppSettings and a registry store, driven by the table kSettingRows,
 * whose rows pair a stored name with the field that holds the value. Loading goes through readRow,
 * which takes the default when a value is missing or of an unsuitable type; saving goes through
 * rowValue and ends in one commit. The overloads without a store argument open the files and hand
 * over to those that take a store.
 */
#include "settings.h"

#include "fileregistrystore.h"
#include "settingslocations.h"
#include "settingstable.h"

#include <optional>
#include <QFileInfo>

namespace quarrow {

namespace {

const QString kUserRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

// Merges one lambda per field type into a single visitor; std::visit does not compile if a type in
// the row's variant has none.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

std::optional<QString> readString(const RegistryStore &store, const QString &name)
{
    const auto value = store.value(kSettingsKey, name);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

// Accepts a DWORD or a decimal REG_SZ text. The DWORD's bits are taken as signed, so ffffffff is
// -1, which undoes the cast in integerValue.
std::optional<int> readInteger(const RegistryStore &store, const QString &name)
{
    const auto value = store.value(kSettingsKey, name);
    if (!value)
        return std::nullopt;
    if (const auto number = value->toDWord())
        return qint32(*number);
    if (value->type != RegSz)
        return std::nullopt;
    bool ok = false;
    const int number = value->toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

RegistryValue integerValue(const RegistryStore &store, const QString &name, int number)
{
    // An integer someone stored as text stays text.
    const auto existing = store.value(kSettingsKey, name);
    if (existing && existing->type == RegSz)
        return RegistryValue::fromString(QString::number(number));
    return RegistryValue::fromDWord(quint32(number));
}

void readRow(const SettingRow &row, const RegistryStore &store, const AppSettings &defaults,
             AppSettings &settings)
{
    const QString name = QString::fromLatin1(row.name);
    std::visit(Overloaded{
                   [&](bool AppSettings::*field) {
                       const auto number = readInteger(store, name);
                       settings.*field = number ? *number != 0 : defaults.*field;
                   },
                   [&](int AppSettings::*field) {
                       settings.*field = readInteger(store, name).value_or(defaults.*field);
                   },
                   [&](QString AppSettings::*field) {
                       settings.*field = readString(store, name).value_or(defaults.*field);
                   },
               },
               row.field);
}

RegistryValue rowValue(const SettingRow &row, const RegistryStore &store,
                       const AppSettings &settings)
{
    const QString name = QString::fromLatin1(row.name);
    return std::visit(
        Overloaded{
            [&](bool AppSettings::*field) {
                // A flag is written as text even where a DWORD was stored; readInteger understands
                // both.
                return RegistryValue::fromString(settings.*field ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
            },
            [&](int AppSettings::*field) { return integerValue(store, name, settings.*field); },
            [&](QString AppSettings::*field) { return RegistryValue::fromString(settings.*field); },
        },
        row.field);
}

} // namespace

void LoadSettings(AppSettings &settings, const RegistryStore &user, const RegistryStore *machine,
                  const QString &homeFolder)
{
    AppSettings defaults;
    // The machine's language only replaces the default, so a per-user value read below still wins.
    if (machine)
        defaults.Language =
            readString(*machine, QStringLiteral("Language")).value_or(defaults.Language);
    for (const SettingRow &row : kSettingRows)
        readRow(row, user, defaults, settings);
    for (QString AppSettings::*folder :
         {&AppSettings::AddFolderPath, &AppSettings::AddFilePath, &AppSettings::CopyFolder}) {
        if (!QFileInfo(settings.*folder).isDir())
            settings.*folder = homeFolder;
    }
}

bool SaveSettings(const AppSettings &settings, RegistryStore &user)
{
    for (const SettingRow &row : kSettingRows) {
        // Leaving here skips commit(), so values set by earlier rows stay uncommitted.
        if (!user.setValue(kSettingsKey, QString::fromLatin1(row.name),
                           rowValue(row, user, settings)))
            return false;
    }
    return user.commit();
}

void LoadSettings(AppSettings &settings)
{
    FileRegistryStore machine(MachineSettingsFilePath(), kMachineRoot);
    // The result is not needed: without a readable file the store is empty and the built-in
    // language stays the default.
    machine.load();
    FileRegistryStore user(UserSettingsFilePath(), kUserRoot);
    user.load();
    LoadSettings(settings, user, &machine, HomeFolder());
}

bool SaveSettings(const AppSettings &settings, bool *tooLarge)
{
    FileRegistryStore user(UserSettingsFilePath(), kUserRoot);
    // The old file is loaded first so that values outside the table survive the rewrite and
    // integerValue sees the stored types.
    const bool refused = user.load() == FileRegistryStore::LoadResult::TooLarge;
    if (tooLarge)
        *tooLarge = refused;
    return SaveSettings(settings, user);
}

} // namespace quarrow
