/*
 * Answers a screen reader's IAccessible calls for a list that draws its own tree. A call names a
 * child by number; the number is turned into a tree entry and the answer is read from the list at
 * that moment, so no copy of the rows is kept here. Questions about the window as a whole go to
 * the system's standard object where there is one. The list must detach the object before it goes,
 * because clients may hold references longer; from then on the IAccessible calls that need the
 * list report a lost connection.
 */
#include "tree_accessible_win.h"

#include <commctrl.h>
#include <oleauto.h>

#include <string>

#include "check_tree_list_win.h"
#include "workflow/window_design.h"
#include "platform/wide_text_win.h"

namespace quorvane {
namespace {

// oleacc.dll, loaded when a screen reader first asks: the program imports
// nothing from it, so that it starts without it.
struct Oleacc {
  // Each pointer stays null when the library or the function is missing, so callers test it before
  // use.
  decltype(&LresultFromObject) lresultFromObject = nullptr;
  decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
};

// A name that is not found gives null, and null stays null through both casts. The caller vouches
// for the function's type; nothing checks it here.
template <class Function>
Function procedure(HMODULE module, const char* name) {
  // Through void (*)(), which any function type may be cast from and to.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The static is filled once, on the first call, and a failed load is remembered too, not tried
// again. The module is never freed, because the pointers must stay valid for the rest of the run.
const Oleacc& oleacc() {
  static const Oleacc functions = [] {
    Oleacc loaded;
    // The search is limited to the system folder, so a DLL of the same name beside the program is
    // not picked up.
    if (HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      loaded.lresultFromObject = procedure<decltype(&LresultFromObject)>(module, "LresultFromObject");
      loaded.createStdAccessibleObject =
          procedure<decltype(&CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject");
    }
    return loaded;
  }();
  return functions;
}

// The client owns the string it gets and frees it. Empty text gives a null string with S_FALSE,
// which tells the client that there is nothing to say; a failed allocation is reported as such.
HRESULT text(BSTR* out, const std::wstring& value) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (value.empty()) return S_FALSE;
  *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Roles, states and child numbers all travel as VT_I4, so this one helper fills each of them.
void setChild(VARIANT* out, LONG child) {
  out->vt = VT_I4;
  out->lVal = child;
}

}  // namespace

// Child 0 (CHILDID_SELF) is the tree itself, and child n is row n - 1 of the list's current rows:
// child 3 is row 2. A number names a position, not an entry, so it is looked up afresh in each
// call.
class TreeAccessible final : public IAccessible {
 public:
  // The list's window must exist already, since the system's object is made for its handle. When
  // that fails, system_ stays null and the methods fall back to plainer answers.
  explicit TreeAccessible(CheckTreeList& list) : list_(&list) {
    if (oleacc().createStdAccessibleObject)
      oleacc().createStdAccessibleObject(list.handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&system_));
  }

  // May run twice, from detachTreeAccessible and again from the last Release; both pointers are
  // null after the first run, so the system's object is released once.
  void detach() {
    list_ = nullptr;
    if (system_) system_->Release();
    system_ = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IAccessible derives from IDispatch and IUnknown, so one pointer serves all three.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The window behind the object (IOleWindow) is the system object's to tell.
    if (system_ && iid == __uuidof(IOleWindow)) return system_->QueryInterface(iid, out);
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local, because references_ is gone once the object has deleted
    // itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      detach();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch: not offered; clients use the IAccessible calls.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!list_) return RPC_E_DISCONNECTED;
    return system_ ? system_->get_accParent(parent) : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    if (!list_) return RPC_E_DISCONNECTED;
    *count = static_cast<LONG>(list_->rows().size());
    return S_OK;
  }

  // The rows are simple elements, told by their numbers (row + 1).
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!list_) return RPC_E_DISCONNECTED;
    // S_FALSE with a null object marks a simple element: the client goes on asking this object,
    // giving the child number.
    return entryOf(child) != SelectionTree::None ? S_FALSE : E_INVALIDARG;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) return text(name, wideText(std::string(accessibleName(ControlId::VirtualStringTree1))));
    const Entry entry = entryOf(child);
    if (entry == SelectionTree::None) return E_INVALIDARG;
    return text(name, list_->textOf(entry));
  }

  // A row's level in the tree, 0 at the top, as a tree view tells it.
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) return text(value, {});
    const Entry entry = entryOf(child);
    if (entry == SelectionTree::None) return E_INVALIDARG;
    return text(value, std::to_wstring(list_->rows().depthOf(entry)));
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) return text(description, {});
    const Entry entry = entryOf(child);
    if (entry == SelectionTree::None) return E_INVALIDARG;
    const SelectionTree& tree = list_->tree();
    // The check box is what tells a file from a folder here; entries without one are described as
    // folders.
    if (tree.hasCheckBox(entry)) return text(description, L"file");
    return text(description, tree.isUnreadable(entry) ? L"folder that could not be read" : L"folder");
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    // Emptied before the first failing return, so that the client does not find an old value in
    // it.
    role->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    if (!isSelf(child) && entryOf(child) == SelectionTree::None) return E_INVALIDARG;
    setChild(role, isSelf(child) ? ROLE_SYSTEM_OUTLINE : ROLE_SYSTEM_OUTLINEITEM);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    state->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) {
      if (system_) return system_->get_accState(child, state);
      // Without the system's object only the keyboard focus can be told.
      setChild(state, STATE_SYSTEM_FOCUSABLE | (GetFocus() == list_->handle() ? STATE_SYSTEM_FOCUSED : 0));
      return S_OK;
    }
    const Entry entry = entryOf(child);
    if (entry == SelectionTree::None) return E_INVALIDARG;
    // entryOf has already refused numbers below 1, so the subtraction cannot wrap around.
    setChild(state, list_->accessibleState(static_cast<std::size_t>(child.lVal - 1)));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child) && system_) return system_->get_accHelp(child, help);
    return text(help, {});
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return list_ ? S_FALSE : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child) && system_) return system_->get_accKeyboardShortcut(child, shortcut);
    return text(shortcut, {});
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    focus->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    if (GetFocus() != list_->handle()) return S_FALSE;
    const int row = list_->focusedRow();
    // With row 4 focused the answer is 5; a negative row means that no row has the focus, and the
    // tree itself is named.
    setChild(focus, row >= 0 ? row + 1 : CHILDID_SELF);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    selection->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    if (system_) return system_->get_accSelection(selection);
    return S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) return text(action, {});
    const Entry entry = entryOf(child);
    if (entry == SelectionTree::None) return E_INVALIDARG;
    const SelectionTree& tree = list_->tree();
    // The word names what accDoDefaultAction would do now, so a ticked file says "Uncheck". The
    // two methods choose by the same tests and must be changed together.
    if (tree.hasCheckBox(entry)) return text(action, tree.isChecked(entry) ? L"Uncheck" : L"Check");
    if (tree.childCount(entry) == 0) return text(action, {});
    return text(action, tree.isExpanded(entry) ? L"Collapse" : L"Expand");
  }

  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (!list_) return RPC_E_DISCONNECTED;
    if (entryOf(child) == SelectionTree::None) return E_INVALIDARG;
    // Flags that merely extend, add to or remove from a selection change nothing.
    if (!(flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION))) return S_FALSE;
    // The keyboard focus moves to the list only when asked for, while focusRow runs for either
    // flag.
    if (flags & SELFLAG_TAKEFOCUS) SetFocus(list_->handle());
    list_->focusRow(static_cast<std::size_t>(child.lVal - 1));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!list_) return RPC_E_DISCONNECTED;
    if (isSelf(child)) return system_ ? system_->accLocation(left, top, width, height, child) : S_FALSE;
    if (entryOf(child) == SelectionTree::None) return E_INVALIDARG;
    RECT row = list_->rowBounds(static_cast<std::size_t>(child.lVal - 1));
    // Clients expect screen coordinates. Both corners are mapped in one call: a row from 20 to 40
    // in a client area that starts at 300 on the screen becomes 320 to 340, and its height stays
    // 20.
    MapWindowPoints(list_->handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&row), 2);
    *left = row.left;
    *top = row.top;
    *width = row.right - row.left;
    *height = row.bottom - row.top;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    end->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    const LONG count = static_cast<LONG>(list_->rows().size());
    if (isSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        if (count == 0) return S_FALSE;
        setChild(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
        return S_OK;
      }
      return system_ ? system_->accNavigate(direction, start, end) : S_FALSE;
    }
    if (entryOf(start) == SelectionTree::None) return E_INVALIDARG;
    LONG next = 0;
    switch (direction) {
      case NAVDIR_NEXT:
      case NAVDIR_DOWN: next = start.lVal + 1; break;
      case NAVDIR_PREVIOUS:
      case NAVDIR_UP: next = start.lVal - 1; break;
      default: return S_FALSE;
    }
    // Rows are siblings in one flat sequence, whatever their level. With 5 rows, next from 5 gives
    // 6 and previous from 1 gives 0; both leave the end empty.
    if (next < 1 || next > count) return S_FALSE;
    setChild(end, next);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* at) override {
    if (!at) return E_POINTER;
    at->vt = VT_EMPTY;
    if (!list_) return RPC_E_DISCONNECTED;
    POINT point{x, y};
    ScreenToClient(list_->handle(), &point);
    RECT client{};
    GetClientRect(list_->handle(), &client);
    // A point outside the client area, such as on a scroll bar, is left to the system's object,
    // which gets the original screen coordinates.
    if (!PtInRect(&client, point)) return system_ ? system_->accHitTest(x, y, at) : S_FALSE;
    const int row = list_->rowAt(point);
    setChild(at, row >= 0 ? row + 1 : CHILDID_SELF);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!list_) return RPC_E_DISCONNECTED;
    const Entry entry = entryOf(child);
    // entryOf gives None for the tree itself as well, so isSelf separates a tree without a default
    // action from a wrong number.
    if (entry == SelectionTree::None) return isSelf(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    SelectionTree& tree = list_->tree();
    if (tree.hasCheckBox(entry))
      tree.toggle(entry);
    else if (tree.childCount(entry) > 0)
      tree.setExpanded(entry, !tree.isExpanded(entry));
    else
      return DISP_E_MEMBERNOTFOUND;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  using Entry = SelectionTree::Entry;

  static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  Entry entryOf(const VARIANT& child) const {
    // The one gate for child numbers: the tree's own 0, other variant types and calls after
    // detaching all give None. The upper end is left to entryAt.
    if (!list_ || child.vt != VT_I4 || child.lVal < 1) return SelectionTree::None;
    return list_->rows().entryAt(static_cast<std::size_t>(child.lVal - 1));
  }

  // Private, so that outside code cannot delete the object or put it on the stack; Release ends
  // it.
  ~TreeAccessible() = default;

  // The first reference belongs to the caller of makeTreeAccessible and is given back by
  // detachTreeAccessible.
  LONG references_ = 1;
  CheckTreeList* list_;
  IAccessible* system_ = nullptr;  // the system's own object for the list's client area
};

TreeAccessible* makeTreeAccessible(CheckTreeList& list) { return new TreeAccessible(list); }

// Detaching comes before the release: a client may keep the object alive, and it would otherwise
// still point to a list that is gone. The caller must not use its pointer afterwards.
void detachTreeAccessible(TreeAccessible* accessible) {
  if (!accessible) return;
  accessible->detach();
  accessible->Release();
}

LRESULT treeAccessibleResult(TreeAccessible* accessible, WPARAM wParam) {
  if (!accessible || !oleacc().lresultFromObject) return 0;
  // wParam must be the one that came with WM_GETOBJECT. The call takes the references it needs, so
  // the list keeps its own.
  return oleacc().lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(accessible));
}

}  // namespace quorvane
