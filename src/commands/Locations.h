/*
 * Holds the location texts that ErrorGuard receives to name the procedure a failing step ran in.
 * Each is one constant QString ending in a space.
 */
#pragma once

#include <QString>

namespace quorvane::location {

// The location texts that name each guarded procedure in an error report.
inline const QString FormLoad = QStringLiteral("in Ombrelith2021/08/31.Form1.Form_Load ");
// Passed by clearList.
inline const QString ClearList = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton10_Click ");
// Passed by addFilesByDialog.
inline const QString AddTextFiles = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton1_Click ");
// ReorderCommands' move() picks this one or MoveDown according to its Direction.
inline const QString MoveUp = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton5_Click ");
inline const QString MoveDown = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton6_Click ");
// Passed by addAllInFolder.
inline const QString AddAllInFolder = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton4_Click ");
inline const QString GatherFolders =
    QStringLiteral("in Castellune2021/08/31.AddFolder.GetSubDirectories2016 ");
inline const QString StartImporting = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton2_Click ");
inline const QString ReadTextFile = QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO ");
inline const QString LoadSampleFiles = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton11_Click ");
inline const QString SortByName = QStringLiteral("in Ombrelith2021/08/31.Form1.mnuSortByName_Click ");
inline const QString HeadingPerFile = QStringLiteral("in Ombrelith2021/08/31.Form1.mnuHeadingPerFile_Click ");
inline const QString PageBreakPerFile =
    QStringLiteral("in Ombrelith2021/08/31.Form1.mnuPageBreakPerFile_Click ");
inline const QString ListMenu = QStringLiteral("in Ombrelith2021/08/31.Form1.ListView1_ContextMenu ");

} // namespace quorvane::location
