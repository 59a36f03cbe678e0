/*
 * Switches the XKB keyboard group between a Thai and a US layout on an X11 desktop.
 * LoadKeyboardLayouts reads the root window's _XKB_RULES_NAMES property through Xlib functions
 * looked up at run time in libX11, and stores the group index of the "th" and of the "us" layout
 * in the two globals. SetKeyboardLanguage then locks the chosen group. Until LoadKeyboardLayouts
 * has found both layouts, or without an X display, a request is only recorded.
 */
#include "platform/os/keyboard_layout.h"

#include <QGuiApplication>
#include <QList>

#include <dlfcn.h>

// Stay -1 until LoadKeyboardLayouts finds the layout.
int ThaiKeyboardLayout = -1;
int EnglishKeyboardLayout = -1;

namespace {

// Set by every SetKeyboardLanguage call, also one that switches nothing.
std::optional<KeyboardLanguage> g_lastRequest;

// The few Xlib entry points we need, taken from the libX11 that Qt's X connection already loaded.
using Display = struct _XDisplay;
using Atom = unsigned long;
using Window = unsigned long;
constexpr unsigned kXkbUseCoreKbd = 0x0100;
constexpr Atom kAnyPropertyType = 0;

// Each pointer stays null until bound; loaded() needs all six.
struct Xlib {
    Atom (*internAtom)(Display*, const char*, int) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    int (*lockGroup)(Display*, unsigned, unsigned) = nullptr;
    int (*flush)(Display*) = nullptr;

    bool loaded() const {
        return internAtom && defaultRootWindow && getWindowProperty && free && lockGroup && flush;
    }
};

// dlsym gives null for a missing name, which leaves loaded() false.
template <typename F> void bind(void* library, const char* name, F& target) {
    target = reinterpret_cast<F>(::dlsym(library, name));
}

const Xlib& xlib() {
    // Bound once per process by the static's initialiser; the library is never closed, so the
    // pointers stay valid.
    static const Xlib functions = [] {
        Xlib f;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        // Without the library every pointer stays null.
        if (!library)
            return f;
        bind(library, "XInternAtom", f.internAtom);
        bind(library, "XDefaultRootWindow", f.defaultRootWindow);
        bind(library, "XGetWindowProperty", f.getWindowProperty);
        bind(library, "XFree", f.free);
        bind(library, "XkbLockGroup", f.lockGroup);
        bind(library, "XFlush", f.flush);
        return f;
    }();
    return functions;
}

// The display of Qt's X connection; nullptr on other platforms (offscreen, Wayland).
Display* x11Display() {
    const auto* app = qGuiApp;
    if (!app)
        return nullptr;
    // nativeInterface gives null when Qt runs on another platform plugin.
    const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

QByteArray readRulesNames(Display* display, const Xlib& x) {
    // With only-if-exists set, a missing atom gives 0 and no new atom is created.
    const Atom property = x.internAtom(display, "_XKB_RULES_NAMES", 1);
    if (!property)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads from offset 0 at most 1024 32-bit units without deleting the property; a status of 0
    // is success.
    const int status = x.getWindowProperty(display, x.defaultRootWindow(display), property, 0, 1024, 0,
                                           kAnyPropertyType, &type, &format, &count, &remaining, &data);
    QByteArray value;
    // Format 8 means 8-bit items, so count is the length in bytes.
    if (status == 0 && data && format == 8)
        value = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    // Freed also when the value was rejected.
    if (data)
        x.free(data);
    return value;
}

} // namespace

KeyboardLayoutGroups FindKeyboardLayoutGroups(const QByteArray& rulesNames) {
    // For "evdev\0pc105\0us,th\0,\0" the third field is "us,th", giving english 0 and thai 1.
    const QList<QByteArray> fields = rulesNames.split('\0');
    KeyboardLayoutGroups groups;
    if (fields.size() < 3)
        return groups;
    const QList<QByteArray> layouts = fields.at(2).split(',');
    for (int i = 0; i < layouts.size(); ++i) {
        const QByteArray layout = layouts.at(i).trimmed();
        // The first occurrence of a layout wins.
        if (layout == "th" && groups.thai < 0)
            groups.thai = i;
        else if (layout == "us" && groups.english < 0)
            groups.english = i;
    }
    return groups;
}

void LoadKeyboardLayouts() {
    // Reset first, so a failed reload leaves both at -1.
    ThaiKeyboardLayout = -1;
    EnglishKeyboardLayout = -1;
    Display* display = x11Display();
    const Xlib& x = xlib();
    if (!display || !x.loaded())
        return;
    const KeyboardLayoutGroups groups = FindKeyboardLayoutGroups(readRulesNames(display, x));
    ThaiKeyboardLayout = groups.thai;
    EnglishKeyboardLayout = groups.english;
}

void SetKeyboardLanguage(const QString& language) {
    const bool thai = language.compare(QLatin1String("THAI"), Qt::CaseInsensitive) == 0;
    g_lastRequest = thai ? KeyboardLanguage::Thai : KeyboardLanguage::English;
    const int group = thai ? ThaiKeyboardLayout : EnglishKeyboardLayout;
    Display* display = x11Display();
    const Xlib& x = xlib();
    // Nothing switches unless both layouts are known, even when the chosen one is.
    if (group < 0 || ThaiKeyboardLayout < 0 || EnglishKeyboardLayout < 0 || !display || !x.loaded())
        return;
    x.lockGroup(display, kXkbUseCoreKbd, static_cast<unsigned>(group));
    // Sends the request to the X server now rather than with a later call.
    x.flush(display);
}

std::optional<KeyboardLanguage> LastKeyboardLanguageRequest() { return g_lastRequest; }
