// The main dialog of the POSIX back end: an in-memory table of MAINDIALOG's controls,
// which the logic fills and reads as it would the Windows dialog.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "selfextract/SFXmisc.h"
#include "selfextract/os/os.h"

namespace os {

namespace {

// Item texts of a list live one after the other in one block (names), so that a list
// of many thousand archive entries costs little more than their names.
struct ListItem {
    std::uint32_t text;  // offset in the control's names
    bool selected;
};

struct Control {
    int id;
    bool isStatic;
    bool exists, visible, enabled, checked;
    char text[261];
    ListItem* items;  // list boxes only
    int count, capacity;
    char* names;
    std::uint32_t namesUsed, namesCapacity;
};

class MemoryDialog final : public DialogHost {
  public:
    MemoryDialog() {
        // The controls in template order: ids (negative for static texts), and their
        // texts one after the other, each ended by a NUL (a table of pointers would
        // cost the stub a relocation for each).
        static const short kIds[] = {-102, -100, 101, 775,  301, -509, 302,
                                     503,  502,  501, 1007, 103, 1,    2};
        static const char kTexts[] =
            "\0&Extract to :\0\0...\0\0Existing files :\0\0&Confirm overwrite\0"
            "&Don't overwrite\0&Overwrite\0run\0About...\0&Start\0C&lose";
        const char* text = kTexts;
        count_ = 0;
        for (short id : kIds) {
            Control& c = controls_[count_++];
            c = Control{};
            c.id = id < 0 ? -id : id;
            c.isStatic = id < 0;
            c.exists = c.visible = c.enabled = true;
            text += CopyText(c.text, text, sizeof c.text) + 1;
        }
        CopyText(title_, "KAPSELSFX32", sizeof title_);
    }

    ~MemoryDialog() {
        for (int i = 0; i < count_; ++i) ListReset(controls_[i].id);
    }

    void SetText(int id, const char* text) override {
        if (Control* c = Find(id)) CopyText(c->text, text, sizeof c->text);
    }
    void GetText(int id, char* buffer, std::uint32_t size) override {
        Control* c = Find(id);
        CopyText(buffer, c != nullptr ? c->text : "", size);
    }
    void SelectText(int) override {}
    void SetTitle(const char* text) override { CopyText(title_, text, sizeof title_); }
    void SetIcon() override {}
    void Center() override {}
    void SetCheck(int id, bool checked) override {
        if (Control* c = Find(id)) c->checked = checked;
    }
    bool IsChecked(int id) override {
        Control* c = Find(id);
        return c != nullptr && c->checked;
    }
    void CheckRadio(int first, int last, int id) override {
        for (int i = 0; i < count_; ++i) {
            Control& c = controls_[i];
            if (c.id >= first && c.id <= last) c.checked = c.id == id;
        }
    }
    void Show(int id, bool visible) override {
        if (Control* c = Find(id)) c->visible = visible;
    }
    void Destroy(int id) override {
        if (Control* c = Find(id)) c->exists = false;
    }
    void EnableControls(bool enabled) override {
        for (int i = 0; i < count_; ++i) {
            Control& c = controls_[i];
            if (c.exists && c.visible && !c.isStatic) c.enabled = enabled;
        }
    }

    void ListReset(int id) override {
        Control* c = Find(id);
        if (c == nullptr) return;
        std::free(c->items);
        std::free(c->names);
        c->items = nullptr;
        c->names = nullptr;
        c->count = c->capacity = 0;
        c->namesUsed = c->namesCapacity = 0;
    }
    void ListAdd(int id, const char* text) override {
        Control* c = Find(id);
        if (c == nullptr) return;
        if (c->count == c->capacity) {
            int capacity = c->capacity == 0 ? 64 : c->capacity * 2;
            void* grown = std::realloc(c->items, sizeof(ListItem) * capacity);
            if (grown == nullptr) return;
            c->items = static_cast<ListItem*>(grown);
            c->capacity = capacity;
        }
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text)) + 1;
        if (c->namesUsed + length > c->namesCapacity) {
            std::uint32_t capacity = c->namesCapacity == 0 ? 4096 : c->namesCapacity * 2;
            while (capacity < c->namesUsed + length) capacity *= 2;
            void* grown = std::realloc(c->names, capacity);
            if (grown == nullptr) return;
            c->names = static_cast<char*>(grown);
            c->namesCapacity = capacity;
        }
        std::memcpy(c->names + c->namesUsed, text, length);
        // A sorted list box places a new item after the items that sort equal to it.
        const int at = UpperBound(*c, text);
        std::memmove(c->items + at + 1, c->items + at, sizeof(ListItem) * (c->count - at));
        c->items[at] = ListItem{c->namesUsed, false};
        c->namesUsed += length;
        ++c->count;
    }
    int ListFindExact(int id, int after, const char* text) override {
        Control* c = Find(id);
        if (c == nullptr) return -1;
        // File names here differ by case, so the search matches case and all: among the
        // items that sort equal (they stand together in [first, end)), the first exact
        // one after `after`, else the first exact one.
        const int first = LowerBound(*c, text), end = UpperBound(*c, text);
        int firstExact = -1;
        for (int i = first; i < end; ++i) {
            if (std::strcmp(c->names + c->items[i].text, text) != 0) continue;
            if (i > after) return i;
            if (firstExact < 0) firstExact = i;
        }
        return firstExact;
    }
    int ListSelected(int id, int index) override {
        Control* c = Find(id);
        if (c == nullptr || index < 0 || index >= c->count) return -1;
        return c->items[index].selected ? 1 : 0;
    }
    // One item, or every item for index -1. The walk deselects each entry it has dealt
    // with, so one item must not cost a pass over the list.
    void ListSelect(int id, int index, bool selected) override {
        Control* c = Find(id);
        if (c == nullptr) return;
        if (index != -1) {
            if (index >= 0 && index < c->count) c->items[index].selected = selected;
            return;
        }
        for (int i = 0; i < c->count; ++i) c->items[i].selected = selected;
    }
    int ListSelectedCount(int id) override {
        Control* c = Find(id);
        int n = 0;
        for (int i = 0; c != nullptr && i < c->count; ++i) n += c->items[i].selected ? 1 : 0;
        return n;
    }
    int ListCount(int id) override {
        Control* c = Find(id);
        return c != nullptr ? c->count : 0;
    }

    void End(int result) override {
        if (!ended_) result_ = result;
        ended_ = true;
    }
    int Result() const { return ended_ ? result_ : -1; }

  private:
    // First item that sorts after text (upper) or not before it (lower), by binary search.
    static int Bound(const Control& c, const char* text, bool upper) {
        int low = 0, high = c.count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const int order = ::strcasecmp(c.names + c.items[middle].text, text);
            if (order < 0 || (upper && order == 0)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    static int LowerBound(const Control& c, const char* text) { return Bound(c, text, false); }
    static int UpperBound(const Control& c, const char* text) { return Bound(c, text, true); }

    Control* Find(int id) {
        for (int i = 0; i < count_; ++i) {
            if (controls_[i].id == id && controls_[i].exists) return &controls_[i];
        }
        return nullptr;
    }

    Control controls_[16];
    int count_ = 0;
    char title_[261];
    bool ended_ = false;
    int result_ = -1;
};

}  // namespace

int RunMainDialog(const MainDialogProcedure& procedure) {
    MemoryDialog dialog;
    procedure.initialise(dialog);
    return dialog.Result();
}

}  // namespace os
