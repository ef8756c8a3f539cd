#include "page_controls.h"

#include "core/build_config.h"

namespace quill::gui {

namespace {

// The text of the table, its lines as an edit control holds them.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

template <typename T, typename Args>
std::unique_ptr<T> Make(const Args& args) {
    auto control = std::make_unique<T>();
    control->Create(args);
    return control;
}

}  // namespace

std::unique_ptr<Control> MakePageControl(const window::PageItem& row, HWND parent, HFONT font,
                                         const Settings& settings, std::function<void()> onEvent) {
    using window::Kind;
    const int id = static_cast<int>(row.item);
    switch (row.kind) {
        case Kind::Label: return Make<Label>(LabelCreateArgs{parent, id, row.text, {}, font});
        case Kind::Credit: return Make<Label>(LabelCreateArgs{parent, id, kAuthorCredit, {}, font, true, RGB(128, 128, 128)});
        case Kind::Note:
            return Make<Edit>(EditCreateArgs{parent, id, WithCrLf(row.text), {}, font, true, true, false, false});
        case Kind::Edit: {
            const std::string text = row.binding.text ? settings.*row.binding.text : std::string();
            return Make<Edit>(EditCreateArgs{parent, id, text, {}, font});
        }
        case Kind::List: {
            auto list = Make<Edit>(EditCreateArgs{parent, id, "", {}, font, true, false, true, true});
            list->onChange = std::move(onEvent);
            return list;
        }
        case Kind::Spin: {
            const SpinValue& value = settings.*row.binding.number;
            return Make<SpinEdit>(SpinEditCreateArgs{parent, id, {}, font, value.min(), value.max(), value.value()});
        }
        case Kind::Check: return Make<CheckBox>(CheckBoxCreateArgs{parent, id, row.text, {}, font});
        case Kind::Button: {
            // The default button: Enter in the path box presses it.
            auto button = Make<Button>(ButtonCreateArgs{parent, id, row.text, {}, font, (row.flags & window::kDefault) != 0});
            button->onClick = std::move(onEvent);
            return button;
        }
    }
    return nullptr;
}

RECT PlaceOf(const window::Box& box, const Scale& s, int width, int height) {
    const auto edge = [&](int design, int extent) { return design >= 0 ? s(design) : extent - s(-design); };
    const auto size = [&](int design, int extent) { return design > 0 ? s(design) : extent - s(-design); };
    return Bounds(edge(box.x, width), edge(box.y, height), size(box.width, width), size(box.height, height));
}

}  // namespace quill::gui
