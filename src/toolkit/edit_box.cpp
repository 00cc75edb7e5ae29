/*
 * Wraps the platform's line edit in a toolkit window. Text, font, limit, colours and the read-only
 * flag are stored here and passed on when an entry exists, so they can be set before CreateEdit,
 * which replays them. While the entry lives it holds the current text; when the platform window
 * goes, that text is copied back. Key events return through editEnter and editEscape.
 */
#include "toolkit/edit_box.h"

#include <algorithm>
#include <cstring>

namespace {

// Swaps the outer bytes and drops the top one: 0x112233 becomes 0x332211. Applied twice it
// restores a 24-bit colour, which is how applyColors turns the stored order back.
std::uint32_t swapRedBlue(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

CEditBox::CEditBox() {
    editMark = 1;
}

CEditBox::~CEditBox() {
    // The entry was given this object as its event receiver, so it goes while the object is still
    // whole.
    m_edit.reset();
}

bool CEditBox::CreateEdit(CWindowBase* parentWindow, std::uint32_t) {
    m_edit.reset();
    if (!CreateChild(parentWindow)) {
        return false;
    }
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr || surface == nullptr) {
        DestroyPlatformWindow();
        return false;
    }
    int ax = 0;
    int ay = 0;
    int rx = 0;
    int ry = 0;
    ScreenOrigin(ax, ay);
    Root()->ScreenOrigin(rx, ry);
    // The entry is placed relative to the top-level window, hence the difference of the two screen
    // origins: 340, 250 against 300, 200 gives 40, 50.
    m_edit = system->createEdit(*surface, {ax - rx, ay - ry, width, height}, *this);
    if (m_edit == nullptr) {
        DestroyPlatformWindow();
        return false;
    }
    if (!m_fontFamily.empty()) {
        m_edit->setFont(m_fontFamily, m_fontHeight, m_fontWeight);
    }
    m_edit->setLimit(m_limit);
    m_edit->setReadOnly(m_readOnly);
    m_edit->setText(text);
    applyColors();
    // The native entry is shown as created: it is a control of its parent.
    Show();
    return true;
}

void CEditBox::SetColors(std::uint32_t textRgb, std::uint32_t backgroundRgb) {
    textColor = swapRedBlue(textRgb & 0xFFFFFF);
    backgroundColor = swapRedBlue(backgroundRgb & 0xFFFFFF);
    applyColors();
}

// The parent decides the colours through its colour query, as it would for
// any native entry; a parent that does not answer leaves ours.
void CEditBox::applyColors() {
    if (m_edit == nullptr) {
        return;
    }
    EditColors colors;
    colors.text = textColor;
    colors.background = backgroundColor;
    if (parent != nullptr) {
        // The message carries the address of a local, so the parent may read or rewrite the
        // colours only during the call; the handle tells it which entry asks.
        parent->WindowProc(kMsgCtlColorEdit, reinterpret_cast<std::uintptr_t>(&colors),
                           static_cast<std::intptr_t>(handle));
    }
    m_edit->setColors(swapRedBlue(colors.text), swapRedBlue(colors.background));
}

void CEditBox::SetFont(const std::string& family, int pixelHeight, int weight) {
    m_fontFamily = family;
    m_fontHeight = pixelHeight;
    m_fontWeight = weight;
    if (m_edit != nullptr) {
        m_edit->setFont(family, pixelHeight, weight);
    }
}

void CEditBox::SetText(const std::string& value) {
    text = value;
    if (m_edit != nullptr) {
        m_edit->setText(value);
    }
}

std::string CEditBox::GetText() const {
    return m_edit != nullptr ? m_edit->text() : text;
}

int CEditBox::GetText(char* buffer, int capacity) const {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    const std::string value = GetText();
    // One byte is kept for the zero: capacity 5 turns coffee into coff and returns 4.
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void CEditBox::SelectAll() {
    SetSelection(0, -1);
}

void CEditBox::SetSelection(int from, int to) {
    if (m_edit != nullptr) {
        m_edit->setSelection(from, to);
    }
}

void CEditBox::SetLimit(int characters) {
    m_limit = characters;
    if (m_edit != nullptr) {
        m_edit->setLimit(characters);
    }
}

void CEditBox::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    if (m_edit != nullptr) {
        m_edit->setReadOnly(readOnly);
    }
}

void CEditBox::Focus() {
    if (m_edit != nullptr) {
        m_edit->focus();
    }
}

void CEditBox::SyncGeometry() {
    OnChildPlacement();
}

void CEditBox::OnChildPlacement() {
    if (m_edit == nullptr) {
        return;
    }
    int ax = 0;
    int ay = 0;
    int rx = 0;
    int ry = 0;
    ScreenOrigin(ax, ay);
    Root()->ScreenOrigin(rx, ry);
    m_edit->setGeometry({ax - rx, ay - ry, width, height});
    m_edit->setVisible(IsVisible());
    m_edit->setEnabled(IsEnabled());
}

void CEditBox::editEnter() {
    // The override runs before the callback and must leave this object alive, since the callback
    // member is read afterwards.
    OnEnter();
    if (m_onEnter != nullptr) {
        m_onEnter();
    }
}

void CEditBox::editEscape() {
    OnEscape();
    if (m_onEscape != nullptr) {
        m_onEscape();
    }
}

void CEditBox::OnPlatformWindowDestroyed() {
    // The text stays readable after the entry is gone.
    if (m_edit != nullptr) {
        text = m_edit->text();
        m_edit.reset();
    }
}
