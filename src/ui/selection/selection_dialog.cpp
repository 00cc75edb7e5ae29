#include "ui/selection/selection_dialog.h"

#include <numeric>

#include "core/i18n.h"
#include "core/settings.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/track_signals.h"
#include "toolkit/draw_helpers.h"
#include "toolkit/text.h"

const std::array<SelectionColumn, 9> kSelectionColumns = {{
    {trNoop("Title"), 144, CellAlign::Left},
    {trNoop("Artist"), 80, CellAlign::Left},
    {trNoop("Album"), 100, CellAlign::Left},
    {trNoop("Language"), 68, CellAlign::Left},
    {trNoop("Genre"), 68, CellAlign::Left},
    {trNoop("Lyric size"), 80, CellAlign::Right},
    {trNoop("Lyric lang."), 80, CellAlign::Left},
    {trNoop("Lyric editor"), 96, CellAlign::Left},
    {trNoop("Lyric date"), 110, CellAlign::Centre},
}};

const std::string& selectionCell(const MusicCandidate& candidate, int column) {
    switch (column) {
    case 0:
        return candidate.title;
    case 1:
        return candidate.artist;
    case 2:
        return candidate.album;
    case 3:
        return candidate.lang;
    case 4:
        return candidate.genre;
    case 5:
        return candidate.lrc.length;
    case 6:
        return candidate.lrc.lang;
    case 7:
        return candidate.lrc.editor;
    case 8:
        return candidate.lrc.update;
    default: {
        static const std::string none;
        return none;
    }
    }
}

namespace {

constexpr int kLyricSizeColumn = 5;

}  // namespace

// The list of candidates. It shows the caller's candidates through an
// order of its own, so sorting by a header never copies them and a row
// always names its candidate.
class SelectionDialog::CandidateList final : public CListView {
public:
    explicit CandidateList(SelectionDialog& dialog) : m_dialog(dialog) {
        m_order.resize(dialog.m_candidates.size());
        std::iota(m_order.begin(), m_order.end(), 0);
    }

    int candidateAt(int row) const {
        return row >= 0 && row < RowCount() ? m_order[static_cast<std::size_t>(row)] : -1;
    }

    int RowCount() const override { return static_cast<int>(m_order.size()); }
    std::string CellText(int row, int column) const override {
        const MusicCandidate* c = candidate(row);
        return c != nullptr ? selectionCell(*c, column) : std::string();
    }
    // Only the lyric size sorts by number: as the automatic choice reads it.
    std::int64_t CellNumber(int row, int) const override {
        const MusicCandidate* c = candidate(row);
        return c != nullptr ? lyricLength(*c) : 0;
    }
    void ApplyRowOrder(const std::vector<int>& order) override {
        std::vector<int> sorted;
        sorted.reserve(order.size());
        for (const int old : order) {
            sorted.push_back(m_order[static_cast<std::size_t>(old)]);
        }
        m_order = std::move(sorted);
    }
    void OnCellDoubleClick(int, int row) override {
        SelectOnly(row);
        m_dialog.confirm();
    }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        // A press on the empty space below the rows selects nothing, so
        // that a choice can be taken back.
        if (message == kMsgLButtonDown && state != 3 && PointY(lparam) >= HeaderHeight() &&
            PointY(lparam) < HeaderHeight() + VisibleListHeight() && PointX(lparam) < ListAreaWidth() &&
            RowAt(PointY(lparam)) < 0) {
            ClearSelection();
            Paint();
            return 0;
        }
        return CListView::WindowProc(message, wparam, lparam);
    }

private:
    const MusicCandidate* candidate(int row) const {
        const int index = candidateAt(row);
        return index >= 0 ? &m_dialog.m_candidates[static_cast<std::size_t>(index)] : nullptr;
    }

    SelectionDialog& m_dialog;
    std::vector<int> m_order;  // row -> candidate index
};

SelectionDialog::SelectionDialog(const std::vector<MusicCandidate>& candidates, std::string path, int time_begin)
    : m_candidates(candidates),
      m_path(std::move(path)),
      m_timeBegin(time_begin),
      m_list(std::make_unique<CandidateList>(*this)) {}

SelectionDialog::~SelectionDialog() {
    DestroyPlatformWindow();
}

CListView& SelectionDialog::list() {
    return *m_list;
}

int SelectionDialog::candidateAt(int row) const {
    return m_list->candidateAt(row);
}

bool SelectionDialog::open(CWindowBase* owner) {
    // The box holds the setting from the start: closing, even a failed
    // opening, writes it back.
    const Settings& s = settings();
    m_checkBox.checked = s.autoSelectDownloadMusicInfo;
    const ui::Rect screen = GetScreenRect();
    SetRect(screen.x + (screen.w - kWidth) / 2, screen.y + (screen.h - kHeight) / 2, kWidth, kHeight);
    SetMinTrackSize(1, 1);
    text = tr("Choose Song Information");
    windowTitle = text;
    // Created hidden: the controls are in place before it is first shown.
    if (!CreateShadowPopup(owner)) {
        return false;
    }
    SetSystemButtons(4);
    ResizeCanvas();

    CandidateList& rows = *m_list;
    rows.multipleSelection = false;
    rows.columns.clear();
    for (std::size_t i = 0; i < kSelectionColumns.size(); ++i) {
        const SelectionColumn& column = kSelectionColumns[i];
        rows.AddColumn(tr(column.header), column.width, column.width, column.width, column.align,
                       static_cast<int>(i) == kLyricSizeColumn);
    }
    const auto [lx, ly, lw, lh] = kListRect;
    if (!rows.CreateList(this, lx, ly, lw, lh)) {
        DestroyPlatformWindow();
        return false;
    }
    rows.RowsChanged();

    m_checkBox.text = tr("Don't ask again, choose automatically");
    m_checkBox.SetRect(kCheckBoxRect.left, kCheckBoxRect.top, kCheckBoxRect.width, kCheckBoxRect.height);
    m_download.text = tr("Download");
    m_download.SetRect(kDownloadRect.left, kDownloadRect.top, kDownloadRect.width, kDownloadRect.height);
    m_download.SetClickCallback([this](int, int) { confirm(); });
    m_cancel.text = tr("Cancel");
    m_cancel.SetRect(kCancelRect.left, kCancelRect.top, kCancelRect.width, kCancelRect.height);
    m_cancel.SetClickCallback([this](int, int) { cancel(); });
    if (!m_checkBox.CreateCheckBox(this) || !m_download.CreateButton(this) || !m_cancel.CreateButton(this)) {
        DestroyPlatformWindow();
        return false;
    }
    // The automatic choice means nothing while nothing is looked up by itself.
    if (!s.autoDownloadMusicInfo) {
        m_checkBox.Disable();
    }

    m_result = -1;
    if (rows.RowCount() > 0) {
        rows.SelectOnly(0);
    }
    SetTopmost(true);
    Show();
    Activate();
    RepaintAll();
    return true;
}

void SelectionDialog::confirm() {
    if (!Exists()) {
        return;
    }
    const std::vector<int> selected = m_list->SelectedRows();
    m_result = selected.empty() ? -1 : candidateAt(selected.front());
    DestroyPlatformWindow();
}

void SelectionDialog::cancel() {
    if (!Exists()) {
        return;
    }
    m_list->ClearSelection();
    m_result = -1;
    DestroyPlatformWindow();
}

void SelectionDialog::checkTrack() {
    if (Exists() && !trackSignals().isCurrent(m_path, m_timeBegin)) {
        cancel();
    }
}

MessageResult SelectionDialog::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgKeyDown:
        if (wparam == kVkReturn) {
            confirm();
        } else if (wparam == kVkEscape) {
            cancel();
        } else {
            m_list->HandleKey(static_cast<int>(wparam));
        }
        return 0;
    case kMsgMouseWheel:
        // The wheel scrolls the list wherever it turns over the dialog.
        return m_list->WindowProc(message, wparam, lparam);
    case kMsgDestroy:
        // Whatever closes the dialog, the box is kept.
        settings().autoSelectDownloadMusicInfo = m_checkBox.checked;
        break;
    default:
        break;
    }
    return CFrameWindow::WindowProc(message, wparam, lparam);
}

void SelectionDialog::PaintBackground() {
    if (canvas.empty()) {
        return;
    }
    const Theme& t = *theme;
    const int w = canvas.width;
    DrawDialogBackground(canvas, t, text);
    // The check box stands on the plain window colour; its rows are plain
    // across the dialog, so that the bottom gloss begins below it in one line.
    canvas.SetPen(t.windowColor);
    canvas.FillRect(3, kCheckBoxRect.top, w - 6, kCheckBoxRect.height);
    // The list's frame, and the row of the buttons.
    canvas.SetPen(0x30FFFFFF);
    canvas.DrawRect(kListRect.left - 1, kListRect.top - 1, kListRect.width + 2, kListRect.height + 2);
    canvas.DrawRect(kDownloadRect.left - 1, kDownloadRect.top - 1,
                    kCancelRect.left + kCancelRect.width - kDownloadRect.left + 2, kDownloadRect.height + 2);
}
