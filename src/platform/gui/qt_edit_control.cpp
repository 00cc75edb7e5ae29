/*
 * Puts the toolkit's edit control on top of a QLineEdit. Most calls go straight to the widget,
 * while Enter and Escape travel the other way, from ToolkitLineEdit to the EditControlEvents given
 * at construction. The parent widget owns the line edit and may delete it first; the QPointer then
 * turns null, and the methods do nothing or return an empty value.
 */
#include "platform/gui/qt_edit_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace ui {

namespace {

// The line edit with the toolkit's key rules: Enter and Escape are reported
// and consumed, Tab neither moves the focus nor types.
class ToolkitLineEdit final : public QLineEdit {
public:
    ToolkitLineEdit(QWidget* parent, EditControlEvents& events) : QLineEdit(parent), m_events(&events) {}
    // Enter and Escape are still consumed afterwards, but nobody is told.
    void detach() { m_events = nullptr; }

protected:
    // Tab has to be caught here, because QWidget::event uses it to move the focus before
    // keyPressEvent would see it.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                key->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            if (m_events != nullptr) {
                // No member is touched after this call, so the handler may destroy the
                // QtEditControl, whose destructor only schedules the widget's deletion.
                m_events->editEnter();
            }
            return;
        case Qt::Key_Escape:
            event->accept();
            if (m_events != nullptr) {
                m_events->editEscape();
            }
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    // Not owned; null after detach().
    EditControlEvents* m_events;
};

// Reads 0xRRGGBB; the top byte is ignored.
QColor colorOf(std::uint32_t rgb) {
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

// `events` is kept by pointer and must outlive this control, whose destructor cuts the link.
QtEditControl::QtEditControl(QWidget* parent, const Rect& rect, EditControlEvents& events)
    : m_edit(new ToolkitLineEdit(parent, events)) {
    m_edit->setFrame(false);
    m_edit->setTextMargins(9, 0, 0, 0);
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_edit->setGeometry(rect.x, rect.y, rect.w, rect.h);
    m_edit->setMaxLength(32767);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_edit->show();
}

QtEditControl::~QtEditControl() {
    if (m_edit != nullptr) {
        // The cast holds because the constructor is the only place that sets m_edit, always to a
        // ToolkitLineEdit.
        static_cast<ToolkitLineEdit*>(m_edit.data())->detach();
        m_edit->hide();
        // Deleted later because this may run inside the widget's own key handler, which still has
        // to return.
        m_edit->deleteLater();
    }
}

QLineEdit* QtEditControl::lineEdit() const {
    return m_edit;
}

void QtEditControl::setGeometry(const Rect& rect) {
    if (m_edit != nullptr) {
        m_edit->setGeometry(rect.x, rect.y, rect.w, rect.h);
    }
}

void QtEditControl::setColors(std::uint32_t textRgb, std::uint32_t backgroundRgb) {
    if (m_edit == nullptr) {
        return;
    }
    QPalette palette = m_edit->palette();
    const QColor text = colorOf(textRgb);
    const QColor background = colorOf(backgroundRgb);
    // The same colours whether or not the entry has the focus, so the
    // selection stays visible when it loses it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        // Selected text swaps the two colours.
        palette.setColor(group, QPalette::Highlight, text);
        palette.setColor(group, QPalette::HighlightedText, background);
    }
    m_edit->setPalette(palette);
    m_edit->setAutoFillBackground(true);
}

void QtEditControl::setFont(const std::string& family, int pixelHeight, int weight) {
    if (m_edit == nullptr) {
        return;
    }
    QFont font;
    // A pinned fallback keeps widths the same whatever the locale prefers.
    font.setFamilies(
        {QString::fromStdString(family), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // Zero or less keeps the default font's size.
    if (pixelHeight > 0) {
        font.setPixelSize(pixelHeight);
    }
    // Weights outside the range are pulled in: 0 becomes 100 and 1000 becomes 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setStyleStrategy(QFont::PreferAntialias);
    m_edit->setFont(font);
}

void QtEditControl::setText(const std::string& utf8) {
    if (m_edit != nullptr) {
        m_edit->setText(QString::fromStdString(utf8));
    }
}

std::string QtEditControl::text() const {
    return m_edit != nullptr ? m_edit->text().toStdString() : std::string();
}

void QtEditControl::setSelection(int from, int to) {
    if (m_edit == nullptr) {
        return;
    }
    // Positions count UTF-16 units of the QString, not bytes of the UTF-8 text.
    const int length = static_cast<int>(m_edit->text().size());
    const int start = std::clamp(from, 0, length);
    const int end = to < 0 ? length : std::clamp(to, 0, length);
    // With five characters, 2 and -1 select the last three. If `to` lies before `from`, the length
    // is negative and QLineEdit selects backwards.
    m_edit->setSelection(start, end - start);
}

void QtEditControl::setLimit(int characters) {
    if (m_edit != nullptr) {
        // Zero or less restores the constructor's limit. QLineEdit cuts text that is already
        // longer than the new one.
        m_edit->setMaxLength(characters > 0 ? characters : 32767);
    }
}

void QtEditControl::setReadOnly(bool readOnly) {
    if (m_edit != nullptr) {
        m_edit->setReadOnly(readOnly);
    }
}

void QtEditControl::focus() {
    if (m_edit != nullptr) {
        // A Tab reason could make QLineEdit select the whole text; this one leaves the selection
        // alone.
        m_edit->setFocus(Qt::OtherFocusReason);
    }
}

void QtEditControl::setVisible(bool visible) {
    if (m_edit != nullptr) {
        m_edit->setVisible(visible);
    }
}

void QtEditControl::setEnabled(bool enabled) {
    if (m_edit != nullptr) {
        m_edit->setEnabled(enabled);
    }
}

}  // namespace ui
