#pragma once

#include "commands/CommandContext.h"
#include "commands/FileList.h"
#include "commands/PointerState.h"
#include "commands/ProgressState.h"
#include "filelist/DragReorder.h"
#include "window/CaptionProgressBar.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

class QPushButton;

namespace quorvane {

class Dialogs;
class FileListView;
class ImportRun;
class ListMenu;
class PictureButton;
class SettingsStore;
class WordAutomation;

// What the main window is given by whoever starts the program.
struct AppServices
{
    Dialogs& dialogs;
    SettingsStore& settings;
    WordAutomation* word = nullptr;
    QString programFolder; // the folder of the program file, without a trailing separator
};

// The program's one window: the file list, the two Move buttons, five command buttons and the
// progress bar. Every user command is one of its handlers.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(const AppServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence, run before the window is first shown. False when the program must end
    // without showing the window.
    bool startUp();
    // Shows the window centred on its screen.
    void showCentred();

    CommandContext& context() { return m_context; }
    FileList& fileList() { return m_list; }
    PointerState& pointer() { return m_pointer; }
    ProgressState& progress() { return m_progress; }
    ImportRun& importRun() { return *m_import; }
    bool hasHandPointerPicture() const { return m_handPointer.has_value(); }

    FileListView* listView = nullptr;
    ListMenu* listMenu = nullptr; // the list's context menu
    PictureButton* moveUpButton = nullptr;
    PictureButton* moveDownButton = nullptr;
    CaptionProgressBar* progressBar = nullptr;
    QPushButton* addFilesButton = nullptr;
    QPushButton* addAllButton = nullptr;
    QPushButton* startImportButton = nullptr;
    QPushButton* clearListButton = nullptr;
    QPushButton* loadSamplesButton = nullptr;

Q_SIGNALS:
    // The window was closed: the program ends at once.
    void programEnding();

public Q_SLOTS:
    void addFilesByDialog();
    void startImport();
    void addAllInFolder();
    void moveUp();
    void moveDown();
    void clearList();
    void loadSampleFiles();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void connectHandlers();
    void showPointer(int value);
    void showProgress();
    void onListItemClick();
    void onListMouseMove(QPoint position);
    void onListMouseUp();
    void onListContextMenu(QPoint position);

    AppServices m_services;
    FileList m_list;
    PointerState m_pointer;
    ProgressState m_progress;
    CommandContext m_context;
    DragReorder m_dragReorder;
    std::unique_ptr<ImportRun> m_import;
    std::optional<QCursor> m_handPointer;
    std::optional<QCursor> m_dragPointer;
};

} // namespace quorvane
