// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs built from templates. Dialog units become pixels through the
// dialog font's metrics: a horizontal unit is a quarter of the average
// character width, a vertical one an eighth of the character height.
#include "platform/api/dialog.h"
#include "platform/api/text.h"
#include "platform/field_input.h"
#include "platform/font_faces.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace plat::qt {

namespace {

// The edit field's rule: at most so many cp932 bytes, folded where cp932
// lacks a letter (field_input.h), and no more than the field's width shows.
// Like an edit control with a text limit, the field keeps what fits of a
// paste: the inserted text is cut at a character boundary where the limit
// is reached. What stayed out waits, with the news that something was
// typed, until the field tells its dialog (FieldEdit).
class LimitValidator : public QValidator {
  public:
    LimitValidator(QLineEdit* edit, int bytes)
        : QValidator(edit), edit_(edit), bytes_(bytes), accepted_(edit->text()) {}

    State validate(QString& input, int& pos) const override {
        if (input == accepted_)
            return Acceptable;
        // What was inserted lies between the part the accepted text and the
        // new one share at the front and the part they share at the end,
        // neither of which may end inside a surrogate pair.
        qsizetype front = 0;
        while (front < input.size() && front < accepted_.size() && input[front] == accepted_[front])
            ++front;
        if (front > 0 && input[front - 1].isHighSurrogate())
            --front;
        qsizetype back = 0;
        while (back < input.size() - front && back < accepted_.size() - front &&
               input[input.size() - 1 - back] == accepted_[accepted_.size() - 1 - back])
            ++back;
        if (back > 0 && input[input.size() - back].isLowSurrogate())
            --back;
        const QString head = input.left(front), tail = input.right(back);
        const int used = Cp932Length((head + tail).toStdString());
        const TakenInput took =
            TakeInput(input.mid(front, input.size() - front - back).toStdString(),
                      used < 0 ? 0 : bytes_ - used, [&](const std::string& taken) {
                          return FitsWidth(head + QString::fromStdString(taken) + tail);
                      });
        const QString taken = QString::fromStdString(took.taken);
        input = head + taken + tail;
        pos = int(head.size() + taken.size());
        accepted_ = input;
        AddRefusal(pending_, took.left);
        typed_ = true;
        return Acceptable;
    }

    // SetDlgItemText's text, which passes without the rule.
    void Preset(const QString& text) const { accepted_ = text; }

    // Whether something was typed since the last call; what stayed out of it
    // goes to `left`.
    bool TakeNews(EditRefusal& left) const {
        if (!typed_)
            return false;
        left = pending_;
        pending_ = EditRefusal{};
        typed_ = false;
        return true;
    }

  private:
    bool FitsWidth(const QString& text) const {
        const int room = edit_->contentsRect().width() -
                         2 * edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        return edit_->fontMetrics().horizontalAdvance(text) <= room;
    }

    QLineEdit* edit_;
    int bytes_;
    mutable QString accepted_; // the text as the field last took it
    mutable EditRefusal pending_;
    mutable bool typed_ = false;
};

// An edit field that tells its dialog of each text typed or pasted into it,
// once the text is in: the validator runs before the field changes.
// Platform: the field reports a change after the validator has put its
// text back, input it refused whole included.
class FieldEdit : public QLineEdit {
  public:
    FieldEdit(std::function<void()> tell, QWidget* parent)
        : QLineEdit(parent), tell_(std::move(tell)) {
        connect(this, &QLineEdit::textChanged, this, [this] { PassNewsOn(); });
    }

    EditRefusal lastRefusal;

  private:
    void PassNewsOn() {
        auto* limit = dynamic_cast<const LimitValidator*>(validator());
        if (limit && limit->TakeNews(lastRefusal))
            tell_();
    }

    std::function<void()> tell_;
};

// The places `paragraph` may break at, as the language has them (Unicode's
// line-breaking rules), that do not lie inside brackets.
std::vector<qsizetype> BreaksOutsideBrackets(const QString& paragraph) {
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
    int depth = 0;
    qsizetype scanned = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        for (; scanned < at; ++scanned) {
            const QChar c = paragraph[scanned];
            if (c == u'(' || c == u'（')
                ++depth;
            else if ((c == u')' || c == u'）') && depth > 0)
                --depth;
        }
        if (depth == 0 || at == paragraph.size())
            breaks.push_back(at);
    }
    return breaks;
}

// A centred text's lines: its own, and where one of them is wider than the
// control, as many words of it a line as fit. Qt would also break at any
// space, inside brackets too, and so split an example such as
// 「（例　min min）」 in two; these lines break only where the language
// allows and never inside brackets. A piece with no such place stays whole.
QString BreakLines(const QString& text, const QFontMetrics& metrics, int width) {
    auto shown = [](QString line) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        return line;
    };
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        const std::vector<qsizetype> breaks = BreaksOutsideBrackets(paragraph);
        qsizetype start = 0;
        std::size_t next = 0;
        do {
            // The first place always, then every further one whose line fits.
            qsizetype end = next < breaks.size() ? breaks[next++] : paragraph.size();
            while (next < breaks.size() &&
                   metrics.horizontalAdvance(shown(paragraph.mid(start, breaks[next] - start))) <=
                       width)
                end = breaks[next++];
            lines << shown(paragraph.mid(start, end - start));
            start = end;
        } while (start < paragraph.size());
    }
    return lines.join(u'\n');
}

// A centred text's own text is kept beside the lines it is shown in, so that
// it can be read back as it was given.
void SetCentredText(QLabel* label, const QString& text) {
    label->setProperty("sourceText", text);
    label->setText(BreakLines(text, label->fontMetrics(), label->width()));
}

// The slider, with the place of each step's tick.
class StepSlider : public QSlider {
  public:
    explicit StepSlider(QWidget* parent) : QSlider(Qt::Vertical, parent) {}

    // Where the style draws the tick of step `position`, in the slider's
    // pixels: halfway down the handle that stands at that step.
    int TickY(int position) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.sliderPosition = position;
        option.sliderValue = position;
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        return handle.top() + handle.height() / 2;
    }
};

class TemplateDialog : public QDialog {
  public:
    TemplateDialog(const DialogTemplate& t, const DialogHandlers& handlers)
        : QDialog(Window()), handlers_(handlers) {
        setWindowTitle(QString::fromStdString(Translate(t.context, t.caption)));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        QFont font(QString::fromStdString(ResolveFace(t.font)));
        font.setPointSize(t.pointSize);
        setFont(font);
        QFontMetrics metrics(font);
        const QString sample =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        unitX_ = (metrics.horizontalAdvance(sample) / 26.0 + 1) / 2.0 / 4.0;
        unitY_ = metrics.height() / 8.0;
        for (int i = 0; i < t.controlCount; ++i)
            AddControl(t.controls[i], t.context);
        setFixedSize(Px(t.width, t.height));
        if (Window()) {
            QPoint origin = Window()->centralWidget()->mapToGlobal(QPoint(0, 0));
            move(origin + QPoint(int(t.x * unitX_), int(t.y * unitY_)));
        }
    }

    QWidget* Control(int id) const {
        auto found = controls_.find(id);
        return found == controls_.end() ? nullptr : found->second;
    }

    StepSlider* slider = nullptr;
    bool ending = false;

    void Command(int id) {
        if (!ending && handlers_.OnCommand)
            handlers_.OnCommand(id);
    }
    void Scroll() {
        if (!ending && handlers_.OnScroll)
            handlers_.OnScroll();
    }
    void Init() {
        if (handlers_.OnInit)
            handlers_.OnInit();
    }

    // Tab's way through the controls, the slider made at initialisation
    // among them: by the group box each stands in (the box's place, or the
    // control's own outside any), then by its place in the box, top to bottom
    // and left to right. The order they were made in would put the slider
    // last. A group of radio buttons is one stop, at its checked button, as
    // Qt makes it once one of them has had the focus; the arrows move in it.
    // The dialog opens on the first stop.
    void OrderFocusByLayout() {
        for (QButtonGroup* group : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly)) {
            QAbstractButton* checked = group->checkedButton();
            for (QAbstractButton* button : group->buttons()) {
                const int policy = button->focusPolicy();
                if (checked)
                    button->setFocusPolicy(Qt::FocusPolicy(
                        button == checked ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
            }
        }
        struct Stop {
            QPoint unit, place;
            QWidget* widget;
        };
        std::vector<Stop> stops;
        const QList<QGroupBox*> boxes = findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (widget->focusPolicy() == Qt::NoFocus)
                continue;
            const QRect place = widget->geometry();
            QPoint unit = place.topLeft();
            for (QGroupBox* box : boxes)
                if (box->geometry().contains(place.center()))
                    unit = box->geometry().topLeft();
            stops.push_back({unit, place.topLeft(), widget});
        }
        auto key = [](const Stop& s) {
            return std::tuple(s.unit.y(), s.unit.x(), s.place.y(), s.place.x());
        };
        std::stable_sort(stops.begin(), stops.end(),
                         [&](const Stop& a, const Stop& b) { return key(a) < key(b); });
        for (std::size_t i = 1; i < stops.size(); ++i)
            setTabOrder(stops[i - 1].widget, stops[i].widget);
        for (const Stop& stop : stops)
            if (stop.widget->focusPolicy() & Qt::TabFocus) {
                stop.widget->setFocus();
                break;
            }
    }

    QSize Px(int w, int h) const { return QSize(int(w * unitX_ + 0.5), int(h * unitY_ + 0.5)); }
    QRect PxRect(int x, int y, int w, int h) const {
        return QRect(QPoint(int(x * unitX_ + 0.5), int(y * unitY_ + 0.5)), Px(w, h));
    }

  protected:
    // Esc and the close box are Cancel, and the dialog's handler decides.
    void reject() override { Command(IdCancel); }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        Command(IdCancel);
    }

  private:
    void AddControl(const DialogControl& c, const char* context) {
        QString text = QString::fromStdString(Translate(context, c.text));
        QWidget* widget = nullptr;
        switch (c.kind) {
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, this);
            widget->lower();
            break;
        case ControlKind::CentredText: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->resize(PxRect(c.x, c.y, c.width, c.height).size());
            SetCentredText(label, text);
            widget = label;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, this);
            if (!radios_ || c.beginsGroup)
                radios_ = new QButtonGroup(this);
            radios_->addButton(radio);
            const int id = c.id;
            connect(radio, &QRadioButton::clicked, this, [this, id] { Command(id); });
            widget = radio;
            break;
        }
        case ControlKind::CheckBox: {
            auto* check = new QCheckBox(text, this);
            const int id = c.id;
            connect(check, &QCheckBox::clicked, this, [this, id] { Command(id); });
            widget = check;
            break;
        }
        case ControlKind::NumberBox: {
            auto* number = new QSpinBox(this);
            const int id = c.id;
            connect(number, &QSpinBox::valueChanged, this, [this, id] { Command(id); });
            widget = number;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->setDefault(c.id == IdOk);
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
            widget = button;
            break;
        }
        case ControlKind::Edit: {
            const int id = c.id;
            auto* edit = new FieldEdit([this, id] { Command(id); }, this);
            edit->setAlignment(Qt::AlignLeft);
            widget = edit;
            break;
        }
        }
        widget->setObjectName(QStringLiteral("control%1").arg(c.id));
        QRect place = PxRect(c.x, c.y, c.width, c.height);
        // An edit field no lower than the style makes one, so that its text
        // keeps the margins above and below it; it stays centred on its row.
        if ((c.kind == ControlKind::Edit || c.kind == ControlKind::NumberBox) &&
            place.height() < widget->sizeHint().height()) {
            const int grow = widget->sizeHint().height() - place.height();
            place.adjust(0, -grow / 2, 0, grow - grow / 2);
        }
        widget->setGeometry(place);
        // Two group boxes may share an id; the first control with an id keeps it.
        controls_.emplace(c.id, widget);
    }

    DialogHandlers handlers_;
    std::map<int, QWidget*> controls_;
    QButtonGroup* radios_ = nullptr; // the group the next radio button joins
    double unitX_ = 1;
    double unitY_ = 1;
};

std::vector<TemplateDialog*> openDialogs;

TemplateDialog* Current() {
    return openDialogs.empty() ? nullptr : openDialogs.back();
}

} // namespace

void EndAllDialogs() {
    for (TemplateDialog* dialog : openDialogs) {
        dialog->ending = true;
        dialog->done(IdCancel);
    }
}

} // namespace plat::qt

namespace plat {

int DialogBox(const DialogTemplate& dialogTemplate, const DialogHandlers& handlers) {
    if (qt::QuitPosted())
        return IdCancel;
    qt::TemplateDialog dialog(dialogTemplate, handlers);
    qt::openDialogs.push_back(&dialog);
    dialog.Init();
    dialog.OrderFocusByLayout();
    int code = dialog.ending ? IdCancel : dialog.exec();
    qt::openDialogs.pop_back();
    return code;
}

void EndDialog(int code) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        dialog->ending = true;
        dialog->done(code);
    }
}

void CheckDlgButton(int id, bool checked) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialog->Control(id)))
            button->setChecked(checked);
    }
}

bool IsDlgButtonChecked(int id) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialog->Control(id)))
            return button->isChecked();
    }
    return false;
}

void SetDlgItemRange(int id, int low, int high) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* number = qobject_cast<QSpinBox*>(dialog->Control(id)))
            number->setRange(low, high);
    }
}

std::string GetDlgItemText(int id) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* number = qobject_cast<QSpinBox*>(dialog->Control(id)))
            return std::to_string(number->value());
        if (auto* edit = qobject_cast<QLineEdit*>(dialog->Control(id)))
            return edit->text().toStdString();
        if (auto* label = qobject_cast<QLabel*>(dialog->Control(id)))
            return label->property("sourceText").toString().toStdString();
    }
    return std::string();
}

void SetDlgItemText(int id, const std::string& utf8) {
    qt::TemplateDialog* dialog = qt::Current();
    QWidget* control = dialog ? dialog->Control(id) : nullptr;
    const QString text = QString::fromStdString(utf8);
    if (auto* number = qobject_cast<QSpinBox*>(control)) {
        bool ok = false;
        const long long value = text.toLongLong(&ok);
        if (ok)
            number->setValue(
                int(std::clamp<long long>(value, number->minimum(), number->maximum())));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (auto* limit = dynamic_cast<const qt::LimitValidator*>(edit->validator()))
            limit->Preset(text);
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        qt::SetCentredText(label, text);
    }
}

void LimitDlgItemText(int id, int bytes) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* edit = qobject_cast<QLineEdit*>(dialog->Control(id)))
            edit->setValidator(new qt::LimitValidator(edit, bytes));
    }
}

EditRefusal LastEditRefusal(int id) {
    if (qt::TemplateDialog* dialog = qt::Current()) {
        if (auto* edit = dynamic_cast<qt::FieldEdit*>(dialog->Control(id)))
            return edit->lastRefusal;
    }
    return EditRefusal{};
}

void CreateSlider(int x, int y, int width, int height, int minimum, int maximum, int position) {
    qt::TemplateDialog* dialog = qt::Current();
    if (!dialog)
        return;
    auto* slider = new qt::StepSlider(dialog);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setRange(minimum, maximum);
    slider->setPageStep(1);
    slider->setSingleStep(1);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(1);
    // Platform: a vertical QSlider has its minimum at the bottom unless inverted.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setValue(position);
    slider->setGeometry(x, y, width, height);
    slider->show();
    QObject::connect(slider, &QSlider::valueChanged, dialog, [dialog] { dialog->Scroll(); });
    dialog->slider = slider;
}

void AlignDlgItemWithSliderStep(int id, int position) {
    qt::TemplateDialog* dialog = qt::Current();
    auto* label = dialog ? qobject_cast<QLabel*>(dialog->Control(id)) : nullptr;
    if (!label || !dialog->slider)
        return;
    QRect place = label->geometry();
    place.moveTop(dialog->slider->y() + dialog->slider->TickY(position) - place.height() / 2);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

int SliderPosition() {
    qt::TemplateDialog* dialog = qt::Current();
    return dialog && dialog->slider ? dialog->slider->value() : 0;
}

} // namespace plat
