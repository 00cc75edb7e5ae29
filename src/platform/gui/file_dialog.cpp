#include "platform/gui/file_dialog.h"

#include <QComboBox>
#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include "platform/file_dialog_filter.h"
#include "platform/gui/qt_native_window.h"
#include "toolkit/modal.h"

namespace {

std::function<std::vector<std::string>(const ui::testhooks::FileDialogView&)> g_answer;

// The folder the next dialog opens in: the one of the last choice in this
// process, the user's music folder before that.
QString& startFolder() {
    static QString folder;
    if (folder.isEmpty()) {
        const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        folder = !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
    }
    return folder;
}

QStringList nameFilters(std::span<const FileDialogFilter> filters) {
    QStringList result;
    for (const FileDialogFilter& filter : filters) {
        result << QString::fromStdString(dialogFilterString(filter.label, filter.patterns));
    }
    return result;
}

QWidget* ownerWidget(ui::NativeWindow* owner) {
    auto* native = dynamic_cast<ui::QtNativeWindow*>(owner);
    return native != nullptr ? native->widget() : nullptr;
}

std::vector<std::string> toUtf8(const QStringList& list) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& item : list) {
        result.push_back(item.toStdString());
    }
    return result;
}

// Lets a test look at the shown dialog and answer it.
void answerWhenShown(QFileDialog& dialog) {
    if (!g_answer) {
        return;
    }
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QTimer::singleShot(0, &dialog, [&dialog] {
        ui::testhooks::FileDialogView view;
        view.title = dialog.windowTitle().toStdString();
        // The filter labels as the user sees them in the dialog's list.
        if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types != nullptr) {
            for (int i = 0; i < types->count(); ++i) {
                view.filters.push_back(types->itemText(i).toStdString());
            }
            view.selectedFilter = types->currentText().toStdString();
        }
        view.folder = dialog.directory().absolutePath().toStdString();
        view.multipleSelection = dialog.fileMode() == QFileDialog::ExistingFiles;
        view.foldersOnly = dialog.fileMode() == QFileDialog::Directory;
        view.saving = dialog.acceptMode() == QFileDialog::AcceptSave;
        view.owned = dialog.windowHandle() != nullptr && dialog.windowHandle()->transientParent() != nullptr;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
            view.buttons.push_back(button->text().toStdString());
        }
        const std::vector<std::string> choice = g_answer(view);
        if (choice.empty()) {
            dialog.reject();
            return;
        }
        QString typed;
        for (const std::string& name : choice) {
            typed += QLatin1Char('"') + QString::fromStdString(name) + QLatin1String("\" ");
        }
        dialog.selectFile(choice.size() == 1 ? QString::fromStdString(choice.front()) : typed.trimmed());
        static_cast<QDialog&>(dialog).accept();  // public there, and still the dialog's own
    });
}

// Runs the dialog and remembers where the user went.
// The dialog is a window of its own, kept above its owner, rather than the
// owner's child: the owner is disabled while the dialog is open, and Qt
// disables a disabled widget's child windows with it, which would leave the
// dialog deaf to the keyboard and the mouse.
void keepAboveOwner(QFileDialog& dialog, ui::NativeWindow* owner) {
    QWidget* widget = ownerWidget(owner);
    if (widget == nullptr) {
        return;
    }
    dialog.winId();
    QWindow* own = dialog.windowHandle();
    QWindow* parent = widget->window()->windowHandle();
    if (own != nullptr && parent != nullptr) {
        own->setTransientParent(parent);
    }
}

QStringList runDialog(QFileDialog& dialog, ui::NativeWindow* owner) {
    keepAboveOwner(dialog, owner);
    answerWhenShown(dialog);
    // The application's windows go quiet while the dialog is open, and a
    // shutdown meanwhile cancels it.
    const bool began = BeginModalState();
    int answer = QDialog::Rejected;
    {
        const ModalRegistration registration([&dialog] { dialog.reject(); });
        // The application's windows are disabled by the modal state above;
        // Qt's own application-wide modality would also block the tray menu
        // (whose exit must stay reachable), so the dialog runs its loop here.
        dialog.setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        dialog.show();
        loop.exec();
        answer = dialog.result();
    }
    if (began) {
        EndModalState();
    }
    if (answer != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo first(chosen.front());
        startFolder() = dialog.fileMode() == QFileDialog::Directory ? first.absoluteFilePath() : first.absolutePath();
    }
    return chosen;
}

}  // namespace

std::vector<std::string> chooseFiles(ui::NativeWindow* owner, const std::string& title,
                                     std::span<const FileDialogFilter> filters, bool multiple) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The user sees the labels; the pattern part Qt parses stays hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList list = nameFilters(filters);
    dialog.setNameFilters(list);
    if (!list.isEmpty()) {
        dialog.selectNameFilter(list.front());
    }
    return toUtf8(runDialog(dialog, owner));
}

namespace {

// A dialog for one file with the filter list, the first entry selected.
void setUpSingleFile(QFileDialog& dialog, std::span<const FileDialogFilter> filters) {
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList list = nameFilters(filters);
    dialog.setNameFilters(list);
    if (!list.isEmpty()) {
        dialog.selectNameFilter(list.front());
    }
}

}  // namespace

std::string chooseOneFile(ui::NativeWindow* owner, const std::string& title,
                          std::span<const FileDialogFilter> filters) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    setUpSingleFile(dialog, filters);
    const QStringList chosen = runDialog(dialog, owner);
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

std::string chooseSaveFile(ui::NativeWindow* owner, const std::string& title,
                           std::span<const FileDialogFilter> filters) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name is written as the user typed it.
    dialog.setDefaultSuffix(QString());
    setUpSingleFile(dialog, filters);
    const QStringList chosen = runDialog(dialog, owner);
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

std::string chooseFolder(ui::NativeWindow* owner, const std::string& title) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QStringList chosen = runDialog(dialog, owner);
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

namespace ui::testhooks {

void answerFileDialogs(std::function<std::vector<std::string>(const FileDialogView&)> answer) {
    g_answer = std::move(answer);
}

}  // namespace ui::testhooks
