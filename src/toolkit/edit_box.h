#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/window_base.h"

// The single-line text entry: the platform's native line edit as a child of
// the parent's top-level window, with the toolkit's colours and key rules
// (Enter and Escape call slots 1 and 2 and then the callbacks; Tab, Enter and
// Escape never become characters). Input methods work as in any native
// entry.
class CEditBox : public CWindowBase, private ui::EditControlEvents {
public:
    using Callback = void (*)();

    std::uint32_t textColor = 0;        // 0x00BBGGRR
    std::uint32_t backgroundColor = 0;  // 0x00BBGGRR

    CEditBox();
    ~CEditBox() override;

    virtual void OnEnter() {}   // slot 1
    virtual void OnEscape() {}  // slot 2

    // `extraStyle` is accepted for callers; the entry is always single-line.
    bool CreateEdit(CWindowBase* parentWindow, std::uint32_t extraStyle);
    // Colours as 0xRRGGBB.
    void SetColors(std::uint32_t textRgb, std::uint32_t backgroundRgb);
    void SetOnEnter(Callback callback) { m_onEnter = callback; }
    void SetOnEscape(Callback callback) { m_onEscape = callback; }
    void SetFont(const std::string& family, int pixelHeight, int weight);
    void SetText(const std::string& value);
    // Copies at most capacity - 1 bytes and a terminating zero; returns the
    // length copied. An empty buffer is set to an empty string first.
    int GetText(char* buffer, int capacity) const;
    std::string GetText() const;
    void SelectAll();
    void SetSelection(int from, int to);
    void SetLimit(int characters);
    void SetReadOnly(bool readOnly);
    void Focus();

    // Places the native entry at the stored rectangle again (after the
    // parent moved it).
    void SyncGeometry();

protected:
    void OnChildPlacement() override;
    void OnPlatformWindowDestroyed() override;

private:
    void editEnter() override;
    void editEscape() override;
    void applyColors();

    std::unique_ptr<ui::EditControl> m_edit;
    Callback m_onEnter = nullptr;
    Callback m_onEscape = nullptr;
    int m_limit = 0;
    bool m_readOnly = false;
    std::string m_fontFamily;
    int m_fontHeight = 0;
    int m_fontWeight = 400;
};
