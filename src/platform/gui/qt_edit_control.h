/*
 * Declares the toolkit's single-line text entry as a wrapper around a Qt line edit, which lives in
 * a parent widget and may be gone before the wrapper is.
 */
#pragma once

#include <QPointer>

#include "platform/window_system.h"

class QLineEdit;
class QWidget;

namespace ui {

class QtEditControl final : public EditControl {
public:
    QtEditControl(QWidget* parent, const Rect& rect, EditControlEvents& events);
    ~QtEditControl() override;

    // Null once the widget has been deleted.
    QLineEdit* lineEdit() const;

    void setGeometry(const Rect& rect) override;
    void setColors(std::uint32_t textRgb, std::uint32_t backgroundRgb) override;
    void setFont(const std::string& family, int pixelHeight, int weight) override;
    void setText(const std::string& utf8) override;
    std::string text() const override;
    void setSelection(int from, int to) override;
    void setLimit(int characters) override;
    void setReadOnly(bool readOnly) override;
    void focus() override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;

private:
    // Clears itself when Qt deletes the widget, for instance along with its parent, so test it
    // before each use.
    QPointer<QLineEdit> m_edit;
};

}  // namespace ui
