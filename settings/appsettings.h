#pragma once

#include <QString>

namespace quarrow {

/**
 * Everything the program remembers between runs: one field per stored value, named as the
 * value. Loaded once at start-up (LoadSettings) and saved once when the main window closes
 * (SaveSettings); dialogs read it when shown and write it on OK.
 * Defaults that depend on the machine (the home folder, the machine-wide language) are filled
 * in by LoadSettings.
 */
struct AppSettings
{
    bool FirstStart = true;
    int WindowState = 0; ///< 0 normal, 1 minimized, 2 maximized
    int WindowWidth = 914;
    int WindowHeight = 654;
    int WindowLeft = 150;
    int WindowTop = 225;
    QString Language = QStringLiteral("English");
    QString AddFolderPath;
    int AddFolderIndex = 0;
    QString AddFilePath;
    bool AddCustomFilter = false;
    int OpenFilterIndex = 1;
    QString CustomFilterTxt;
    QString CopyFolder;
    bool SubFolder = false;
    bool FiltersListDefault = false;
    QString Path = QStringLiteral("C:\\");
    QString Extension = QStringLiteral("txt");
    QString ReportFileName = QStringLiteral("MyFilename");
    bool ConfCompleted = true;
    int DragDropFilterIndex = 0;
    QString DragDropFilter;
    int WidthHeightCond = 0;
    int WidthCond = 100;
    int HeightCond = 100;
    int Width1Cond = 0;
    int Height1Cond = 0;
    int FileSizeCond = 0;
    int FileSizeVal = 100;
    int ResolutCond = 0;
    int ResolutVal = 200;
    int MegapixelsCond = 0;
    int MegapixelsVal = 120; ///< tenths of a megapixel
    int AspectCond = 2;
    int AspectW = 16;
    int AspectH = 9;
    int AspectTol = 1;                            ///< percent
    QString FormatNames = QStringLiteral("JPEG"); ///< the checked formats, separated by ','
    bool LandscPortrCond = false;
    int ColorFormatCond = 1;
    int DisplayStyle = 0;
    int SortBy = 0; ///< the result's sort key: 0 list order, then Name ... Height
    bool SortDescending = false;
    bool SizesAsShown = true;       ///< size filters judge the picture as shown (EXIF orientation)
    bool RememberProperties = true; ///< searches read through the property index

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};

} // namespace quarrow
