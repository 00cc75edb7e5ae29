#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "musicinfo/music_candidate.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/frame_window.h"
#include "toolkit/list_view.h"

// One column of the candidate list: its header (English, shown through
// tr), its fixed width in pixels and how its cells are aligned.
struct SelectionColumn {
    const char* header;
    int width;
    CellAlign align;
};

// The nine columns, in order: title, artist, album, language, genre, lyric
// size, lyric language, lyric editor, lyric date.
extern const std::array<SelectionColumn, 9> kSelectionColumns;

// What a candidate shows in a column: the field exactly as the service sent
// it (the list draws it on one line, without prefix processing).
const std::string& selectionCell(const MusicCandidate& candidate, int column);

class SelectionDialog;

// What the dialog needs of the rest of the program; every hook is optional.
struct SelectionDialogHooks {
    CWindowBase* owner = nullptr;  // the dialog stays above it
    // A choice was made: the lyrics shown go until the chosen ones arrive.
    std::function<void()> resetLyrics;
    // After the dialog closed, while `topmost_window` is on.
    std::function<void()> raiseMainWindow;
    // Once the dialog is shown and before its loop runs (tests, benchmarks).
    std::function<void(SelectionDialog& dialog)> shown;
};
void setSelectionDialogHooks(SelectionDialogHooks hooks);
const SelectionDialogHooks& selectionDialogHooks();

// The user's choice among a lookup's candidates: the candidate's index, or
// -1 when there are none, when the track is no longer the current one of
// `trackSignals()` (nothing is shown), when another dialog of the program
// is open (its modal phase), on cancel and when the playing track changes
// while the dialog is open. Runs a nested loop that keeps the
// application's tick going; at most one dialog is open (a new one cancels
// the old). The state of its check box becomes the setting
// `auto_select_download_music_info` whenever it closes. User-interface
// thread only.
int selectMusicInfo(const std::vector<MusicCandidate>& candidates, const std::string& path, int time_begin);

// The dialog open now, or null.
SelectionDialog* openSelectionDialog();

// The selection dialog: the candidates in a list of nine columns, a check
// box for the automatic choice and the buttons "Download" and "Cancel".
// Confirming (the button, Enter, a double click on a row) chooses the
// selected row; cancelling (the button, Escape, the close button) chooses
// nothing. Closing it for any reason stores the check box. The list may be
// sorted by a header; the result is always the candidate's own index.
class SelectionDialog final : public CFrameWindow {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 280;
    static constexpr int kTitleHeight = 20;
    static constexpr ImageRect kListRect{5, 23, 550, 212};
    static constexpr ImageRect kCheckBoxRect{28, 242, 240, 21};
    // The two buttons share one pixel column.
    static constexpr ImageRect kDownloadRect{332, 252, 100, 21};
    static constexpr ImageRect kCancelRect{431, 252, 100, 21};

    // `candidates` must outlive the dialog.
    SelectionDialog(const std::vector<MusicCandidate>& candidates, std::string path, int time_begin);
    ~SelectionDialog() override;

    // Creates the window centred on the screen with its controls, the first
    // row selected and the box as the settings say, and shows it in front.
    bool open(CWindowBase* owner);
    // Chooses the selected row (none: nothing) and closes.
    void confirm();
    // Chooses nothing and closes.
    void cancel();
    // The dialog's tick: it closes as cancelled once its track is no longer
    // the current one.
    void checkTrack();

    // The chosen candidate's index, -1 until a confirmed choice.
    int result() const { return m_result; }
    const std::string& path() const { return m_path; }
    int timeBegin() const { return m_timeBegin; }
    // The candidate shown in a row of the list (its order may be sorted).
    int candidateAt(int row) const;

    CListView& list();
    CCheckBox& checkBox() { return m_checkBox; }
    CButton& downloadButton() { return m_download; }
    CButton& cancelButton() { return m_cancel; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void OnIdle() override { checkTrack(); }
    void PaintBackground() override;

private:
    class CandidateList;

    const std::vector<MusicCandidate>& m_candidates;
    std::string m_path;
    int m_timeBegin;
    int m_result = -1;
    std::unique_ptr<CandidateList> m_list;
    CCheckBox m_checkBox;
    CButton m_download;
    CButton m_cancel;
};
