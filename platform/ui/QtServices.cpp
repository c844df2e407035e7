/*
 * Answers the program's message box, file dialog and mouse pointer requests with Qt widgets.
 * InstallQtServices hands one static object per service to the setters, after which requests
 * arrive as Show or Apply calls. Both Show methods translate the request into Qt's terms, block in
 * exec and translate the outcome back. UseQtTranslations stands apart and keeps its own installed
 * translator.
 */
#include "platform/ui/QtServices.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTranslator>

namespace kui {
namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QMessageBox::StandardButton ButtonOf(int answer)
{
    switch (answer) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(int icon)
{
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtMessageBoxes::Show(const MessageBoxRequest& request)
{
    QMessageBox box(IconOf(request.Icon()), Q(request.title), Q(request.prompt),
        QMessageBox::NoButton, QApplication::activeWindow());
    // Buttons go in before the default and escape choices, because Qt looks both up among the
    // buttons already added.
    for (int answer : AnswersOf(request.ButtonSet()))
        box.addButton(ButtonOf(answer));
    box.setDefaultButton(ButtonOf(DefaultAnswer(request.buttons)));
    const int escape = EscapeAnswer(request.ButtonSet());
    if (escape != 0)
        box.setEscapeButton(ButtonOf(escape));
    box.exec();
    // Qt reports the escape button as clicked when the box is dismissed, so that case is normally
    // found here too.
    for (int answer : AnswersOf(request.ButtonSet()))
        if (box.clickedButton() == box.button(ButtonOf(answer)))
            return answer;
    // Closed without a button where the set allows no escape: the default.
    return escape != 0 ? escape : DefaultAnswer(request.buttons);
}

std::string QtNameFilter(const FileFilter& filter)
{
    if (filter.pattern.empty())
        return filter.text;
    // "Images" with "*.png;*.jpg" becomes "Images (*.png *.jpg)". The text is searched for the
    // spaced form, so a text ending in "(*.png;*.jpg)" still gets the second bracket.
    QString patterns = Q(filter.pattern);
    patterns.replace(';', ' ');
    if (Q(filter.text).contains(patterns))
        return filter.text;
    return filter.text + " (" + patterns.toStdString() + ")";
}

std::optional<FileDialogAnswer> QtFileDialogs::Show(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), Q(request.title), Q(request.initDir));
    dialog.setAcceptMode(
        request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileDialogKind::Open && (request.flags & cdlOFNFileMustExist)
            ? QFileDialog::ExistingFile
            : QFileDialog::AnyFile);
    if (!(request.flags & cdlOFNOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& f : request.filters)
        filters << Q(QtNameFilter(f));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: with two filters, 2 selects filters[1], while 0 or 3 falls
        // back to the first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
            ? request.filterIndex - 1
            : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(Q(request.defaultExt));
    if (!request.fileName.empty())
        dialog.selectFile(Q(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Back to counting from 1; with no filters indexOf gives -1, so the answer carries 0.
    return FileDialogAnswer {dialog.selectedFiles().front().toStdString(),
        static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

void QtMousePointer::Apply(int pointer)
{
    // Qt stacks override cursors, so the earlier one is popped before another is pushed: two
    // hourglass calls in a row leave one entry, and a single default call clears it. Without the
    // flag, a default call with nothing pushed could pop someone else's entry.
    if (m_overridden) {
        QApplication::restoreOverrideCursor();
        m_overridden = false;
    }
    if (pointer == vbHourglass) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_overridden = true;
    }
}

bool UseQtTranslations(const std::string& locale)
{
    static QTranslator* installed = nullptr;
    // The old translator goes first, so a failed load leaves Qt's built-in English rather than the
    // previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (locale.empty())
        return true;
    auto* translator = new QTranslator;
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Qt does not take ownership, so the pointer is kept for deletion on a later call.
    installed = translator;
    return true;
}

void InstallQtServices()
{
    // Static, since SetMousePointerService keeps the bare pointer; a repeated call installs the
    // same objects.
    static QtMessageBoxes boxes;
    static QtFileDialogs dialogs;
    static QtMousePointer pointer;
    SetMessageBoxService(&boxes);
    SetFileDialogService(&dialogs);
    SetMousePointerService(&pointer);
}

}  // namespace kui
