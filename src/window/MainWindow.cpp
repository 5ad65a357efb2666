#include "window/MainWindow.h"

#include "commands/AppTitle.h"
#include "commands/ErrorGuard.h"
#include "commands/Locations.h"
#include "filelist/AddAllCommand.h"
#include "filelist/AddFilesCommand.h"
#include "filelist/DropCommands.h"
#include "filelist/PruneCommands.h"
#include "filelist/ReorderCommands.h"
#include "platform/CursorFile.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "samples/Samples.h"
#include "window/CaptionProgressBar.h"
#include "window/DesignedColours.h"
#include "window/FileListView.h"
#include "window/ListMenu.h"
#include "window/PictureButton.h"
#include "window/Skin.h"
#include "wordimport/ImportRun.h"
#include "wordimport/WordChecks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace quorvane {

namespace {
constexpr int kTwipsPerPixel = 15;

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}
} // namespace

MainWindow::MainWindow(const AppServices& services, QWidget* parent)
    : QWidget(parent), listView(new FileListView(this)),
      m_services(services), m_context{m_list,
                                      *listView,
                                      m_pointer,
                                      m_progress,
                                      services.dialogs,
                                      services.settings,
                                      services.programFolder,
                                      services.word},
      m_import(std::make_unique<ImportRun>())
{
    layOut();
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::layOut()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(8040 / kTwipsPerPixel, 4815 / kTwipsPerPixel);
    setWindowTitle(QStringLiteral("Form1"));
    setFont(arialBold(9));
    // White, with the designed text colours that go with it: the desktop's theme may be dark.
    setPalette(designedPalette(palette()));
    setAutoFillBackground(true);
    setMouseTracking(true);

    listView->setObjectName(QStringLiteral("ListView1"));
    listView->setModel(&m_list.model());
    listView->setSelectionModel(&m_list.selection());
    listView->setGeometry(twips(120, 120, 6840, 2535));
    listView->setFont(arialBold(9));
    listView->setContextMenuPolicy(Qt::CustomContextMenu);
    listMenu = new ListMenu(m_context, this);
    listView->setToolTip(
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                       "to right and out of window to reveal full names."));

    auto makeButton = [this](QPushButton* button, const char* name, const QString& caption, QRect geometry) {
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setGeometry(geometry);
        button->setFont(arialBold(11.25));
        QPalette colours = button->palette();
        colours.setColor(QPalette::Button, Qt::white);
        button->setPalette(colours);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    moveUpButton = new PictureButton(this);
    makeButton(moveUpButton, "PushButton5", QStringLiteral("Move Up"), twips(7080, 120, 840, 1200));
    moveUpButton->setIcon(QIcon(QStringLiteral(":/icons/move-up.png")));
    moveUpButton->setIconSize(QSize(32, 32));
    moveDownButton = new PictureButton(this);
    makeButton(moveDownButton, "PushButton6", QStringLiteral("Move Down"), twips(7080, 1440, 840, 1200));
    moveDownButton->setIcon(QIcon(QStringLiteral(":/icons/move-down.png")));
    moveDownButton->setIconSize(QSize(32, 32));

    progressBar = new CaptionProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setGeometry(twips(120, 4290, 7800, 405));
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setFocusPolicy(Qt::TabFocus);
    showProgress();

    addFilesButton = makeButton(new QPushButton(this), "PushButton1", QStringLiteral("Add Text File(s)"),
                                twips(120, 2760, 3840, 405));
    addAllButton = makeButton(new QPushButton(this), "PushButton4",
                              QStringLiteral("Add All Text File(s) In Folder"), twips(4080, 2760, 3840, 405));
    startImportButton = makeButton(new QPushButton(this), "PushButton2", QStringLiteral("Start Importing"),
                                   twips(120, 3780, 7800, 405));
    clearListButton = makeButton(new QPushButton(this), "PushButton10", QStringLiteral("Clear List"),
                                 twips(120, 3270, 3840, 405));
    loadSamplesButton = makeButton(new QPushButton(this), "PushButton11",
                                   QStringLiteral("Load Sample/Example Files"), twips(4080, 3270, 3840, 405));

    QWidget* const tabOrder[] = {listView,          moveUpButton,    moveDownButton,
                                 progressBar,       addFilesButton,  addAllButton,
                                 startImportButton, clearListButton, loadSamplesButton};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void MainWindow::connectHandlers()
{
    connect(addFilesButton, &QPushButton::clicked, this, &MainWindow::addFilesByDialog);
    connect(startImportButton, &QPushButton::clicked, this, &MainWindow::startImport);
    connect(addAllButton, &QPushButton::clicked, this, &MainWindow::addAllInFolder);
    connect(moveUpButton, &QPushButton::clicked, this, &MainWindow::moveUp);
    connect(moveDownButton, &QPushButton::clicked, this, &MainWindow::moveDown);
    connect(clearListButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(loadSamplesButton, &QPushButton::clicked, this, &MainWindow::loadSampleFiles);
    connect(&m_pointer, &PointerState::changed, this, &MainWindow::showPointer);
    connect(&m_progress, &ProgressState::changed, this, &MainWindow::showProgress);

    // The list's own handlers.
    connect(listView, &FileListView::doubleClicked, this, [this] { RemoveSelectedItem(m_list, m_pointer); });
    connect(listView, &FileListView::deletePressed, this, [this] { RemoveSelectedItem(m_list, m_pointer); });
    connect(listView, &FileListView::mousePressed, this, [this] { m_dragReorder.onListMouseDown(); });
    connect(listView, &FileListView::itemClicked, this, [this] { onListItemClick(); });
    connect(listView, &FileListView::mouseMoved, this,
            [this](Qt::MouseButtons, QPoint position) { onListMouseMove(position); });
    connect(listView, &FileListView::mouseReleased, this, [this] { onListMouseUp(); });
    connect(listView, &FileListView::customContextMenuRequested, this, &MainWindow::onListContextMenu);
    connect(listView, &FileListView::dragOver, this,
            [](const QMimeData* data, bool* accept) { *accept = onListDragOver(data); });
    connect(listView, &FileListView::dropped, this,
            [this](const QMimeData* data) { onListDrop(m_context, data); });
}

bool MainWindow::startUp()
{
    ErrorGuard guard(m_services.dialogs, location::FormLoad);
    const QString folder = m_services.programFolder;

    guard.step(102, [&] { ApplySkin(*this, folder); });
    if (guard.test(104, [&] { return fs::fileExists(folder + QStringLiteral("/HAND-M.CUR")); }))
        guard.step(106, [&] { m_handPointer = loadCursorFile(folder + QStringLiteral("/HAND-M.CUR")); });

    // The sample list is recorded while the setting is empty: on the first start, and again while the
    // sample folder yields nothing (or the first recording failed).
    QString snapshot;
    guard.step(108, [&] { snapshot = m_services.settings.read(QStringLiteral("Snapshot"), QString()); });
    if (guard.test(108, [&] { return snapshot.isEmpty(); }))
        guard.step(108, [&] { recordSamples(m_services.settings, folder); });
    snapshot.clear();
    guard.step(124, [&] { snapshot = m_services.settings.read(QStringLiteral("Snapshot"), QString()); });
    if (guard.test(124, [&] { return snapshot.isEmpty(); }))
        guard.step(124, [&] { recordSamples(m_services.settings, folder); });

    guard.step(126, [&] { setWindowTitle(kProductName); });
    guard.step(126, [&] { setWindowIcon(QIcon(QStringLiteral(":/icons/quorvane.png"))); });
    guard.step(126, [&] { setAppTitle(); });
    guard.step(128, [&] { m_list.model().addColumn(QStringLiteral("Text File(s)")); });
    guard.step(130, [&] { listView->setColumnWidthTwips(1, 6500); });

    bool officeAvailable = true;
    guard.step(132, [&] {
        if (!m_services.word)
            throw Failure(QStringLiteral("No word processor is available"));
        officeAvailable = checkOfficeInstalled(*m_services.word, m_services.dialogs);
    });
    return officeAvailable;
}

void MainWindow::showCentred()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void MainWindow::showPointer(int value)
{
    if (value == PointerState::Busy)
        setCursor(Qt::WaitCursor);
    else if (value == PointerState::Custom && m_handPointer)
        setCursor(*m_handPointer);
    else
        unsetCursor();
}

void MainWindow::showProgress()
{
    // A bar without a range moves to and fro on its own.
    progressBar->setRange(0, m_progress.busy() ? 0 : 100);
    progressBar->setValue(qBound(0, qRound(m_progress.value()), 100));
    progressBar->setCaption(m_progress.text());
}

void MainWindow::addFilesByDialog()
{
    quorvane::addFilesByDialog(m_context);
}

void MainWindow::startImport()
{
    m_import->startImport(m_context);
}

void MainWindow::addAllInFolder()
{
    quorvane::addAllInFolder(m_context);
}

void MainWindow::moveUp()
{
    quorvane::moveUp(m_context);
}

void MainWindow::moveDown()
{
    quorvane::moveDown(m_context);
}

void MainWindow::clearList()
{
    quorvane::clearList(m_context);
}

void MainWindow::loadSampleFiles()
{
    quorvane::loadSampleFiles(m_context);
}

void MainWindow::onListItemClick()
{
    if (!m_dragPointer) {
        try {
            m_dragPointer = loadCursorFile(m_services.programFolder + QStringLiteral("/drag.ico"));
        } catch (const Failure&) {
            // Without its picture the list keeps the arrow while an item is dragged.
        }
    }
    listView->setListPointer(FileListView::kPicture, m_dragPointer ? &*m_dragPointer : nullptr);
    m_dragReorder.onListItemClick(m_list);
}

void MainWindow::onListMouseMove(QPoint position)
{
    m_dragReorder.onListMouseMove(m_context, listView->hitTest(position), QCursor::pos().y());
}

void MainWindow::onListMouseUp()
{
    m_dragReorder.onListMouseUp();
    listView->setListPointer(FileListView::kArrow);
}

void MainWindow::onListContextMenu(QPoint position)
{
    // The menu takes the button's release: the press must not leave an item drag going.
    onListMouseUp();
    listMenu->popup(listView->viewport()->mapToGlobal(position));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window goes at once; what an import still has to do with the office happens without it.
    hide();
    m_import->windowClosing();
    event->accept();
    Q_EMIT programEnding();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a control that the control leaves unhandled also arrive here: only the bare
    // background counts.
    if (!m_pointer.isBusy() && !childAt(event->position().toPoint()))
        m_pointer.setValue(PointerState::Default);
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && qobject_cast<QPushButton*>(watched) && !m_pointer.isBusy())
        m_pointer.setValue(PointerState::Custom);
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
