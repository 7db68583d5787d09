// The plain windows' X input method: the thread's input method, the
// windows' input contexts and the preedit callbacks.

#include "Kits/Win32/Win32Xim.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Kits/Win32/Win32Ime.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string_view>

// Connects a thread's windows to the X input method named by XMODIFIERS. WinXimCreateContext opens
// the method when needed and gives the window a context, whose preedit callbacks feed a
// CWinXimTranslator. The translator keeps the text, attributes and caret, passes them to the Ime
// functions and returns messages, which are put on the thread's queue. Committed text takes the
// same way through WinXimLookup and WinXimQueueCommit. The server can vanish during an Xlib call
// and take all contexts with it, so code here checks window->xim again after such calls.
struct CWinXimContext {
    HWND window;
    XIC ic;
    CWinXimTranslator translator;
    XPoint spot;
    bool spotSet;
};

namespace {

enum : uint32_t {
    WIN_XIM_ANSWER_MS = 1000,    // how long the server may take to answer before it is opened
    WIN_XIM_PREEDIT_MAX = 1024,  // characters of preedit kept
    WIN_XIM_COMMIT_MAX = 65536,  // bytes of one commit
};

std::atomic<bool> s_winXimMissingLogged;

// Reverse or highlighted text is taken as the part being converted. Other feedback, such as an
// underline, counts as plain input.
uint8_t WinXimAttribute(XIMFeedback feedback) {
    return (feedback & (XIMReverse | XIMHighlight)) ? ATTR_TARGET_CONVERTED : ATTR_INPUT;
}

// The characters of a preedit text (at most its length): wide characters,
// or the locale's multi-byte text, which is UTF-8 here.
std::u32string WinXimCharacters(const XIMText& text) {
    std::u32string characters;
    // The wide and multi-byte pointers share a union, so this one test covers both encodings.
    if (!text.string.multi_byte)
        return characters;
    if (text.encoding_is_wchar) {
        for (uint32_t i = 0; i < text.length && text.string.wide_char[i]; ++i)
            characters.push_back(char32_t(text.string.wide_char[i]));
        return characters;
    }
    const char* bytes = text.string.multi_byte;
    const uint32_t size = uint32_t(strlen(bytes));
    char32_t codePoint = 0;
    // Stops at the stated number of characters, at the end of the bytes or when the decoder
    // returns a step of 0. Invalid sequences are stepped over without adding a character.
    for (uint32_t at = 0, step; characters.size() < text.length &&
                                (step = StrUtf8DecodeChar(bytes + at, size - at, &codePoint));
         at += step) {
        if (codePoint != STR_INVALID_CHAR)
            characters.push_back(codePoint);
    }
    return characters;
}

// The translator does not know its window and leaves that field null, so it is filled in here on a
// copy of each message.
void WinXimQueue(CWinThread& thread, HWND window, const std::vector<WinMsg>& messages) {
    for (WinMsg msg : messages) {
        msg.window = window;
        thread.queue.push_back(msg);
    }
}

// The input method let go: one whose server went, or that Xlib destroyed
// (with its contexts) when the server went. A running composition ends.
void WinXimLetGo(CWinThread& thread) {
    // Cleared first, so a destroy callback arriving later no longer matches. The contexts are not
    // passed to XDestroyIC, as they may be gone already or the call would wait for a server that
    // no longer answers.
    thread.xim = nullptr;
    for (HWND window : thread.windows) {
        if (!window->xim)
            continue;
        std::vector<WinMsg> messages;
        window->xim->translator.Done(&messages);
        WinXimQueue(thread, window, messages);
        delete window->xim;
        window->xim = nullptr;
    }
}

void WinXimDestroyed(XIM im, XPointer client, XPointer) {
    CWinThread& thread = *reinterpret_cast<CWinThread*>(client);
    // A callback for an input method that is not the thread's current one must not end the current
    // contexts.
    if (thread.xim == im)
        WinXimLetGo(thread);
}

// The thread's input method while its server lives. Xlib waits for the
// answers of a server without a limit, so one whose selection has no owner
// any more is let go before it is asked anything.
bool WinXimLive(CWinThread& thread) {
    // displayLost is tested first, so a broken connection is not asked for the owner. This call
    // may delete the contexts of the thread's windows, and pointers to them must be checked again
    // afterwards.
    if (thread.xim && (thread.displayLost || XGetSelectionOwner(thread.display, thread.ximServer) == None))
        WinXimLetGo(thread);
    return thread.xim != nullptr;
}

// The input method XMODIFIERS names ("@im=ibus"); empty for none.
std::string WinXimServerName() {
    const char* modifiers = getenv("XMODIFIERS");
    const std::string_view text = modifiers ? modifiers : "";
    const size_t at = text.find("@im=");
    if (at == std::string_view::npos)
        return {};
    // With "@im=abc@x=1" the name starts at 4 and the next '@' is at 7, giving "abc". Without a
    // second '@' the count is huge and substr cuts it at the end of the text.
    const std::string_view name = text.substr(at + 4, text.find('@', at + 4) - (at + 4));
    return name == "none" ? std::string() : std::string(name);
}

// Whether the server owns its selection and answers a question on it in
// time.
bool WinXimServerAnswers(Display* display, Atom server) {
    if (XGetSelectionOwner(display, server) == None)
        return false;
    // The answer is sent to a window of its own, so it cannot be confused with other selection
    // traffic on this connection.
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom locales = XInternAtom(display, "LOCALES", False);
    XConvertSelection(display, server, locales, locales, probe, CurrentTime);
    XFlush(display);
    const uint64_t deadline = WinNowMs() + WIN_XIM_ANSWER_MS;
    XEvent answer{};
    bool answered = false;
    for (uint64_t now = WinNowMs(); now < deadline; now = WinNowMs()) {
        // Takes only this window's answer and leaves other events in the queue. The check also
        // reads what has arrived, so poll below waits for new data.
        answered = XCheckTypedWindowEvent(display, probe, SelectionNotify, &answer);
        if (answered)
            break;
        pollfd watch{ConnectionNumber(display), POLLIN, 0};
        // Other events can wake the poll early, so it waits only for the time left. The loop
        // condition keeps that above zero.
        poll(&watch, 1, int(deadline - now));
    }
    XDestroyWindow(display, probe);
    // A server that refuses the conversion still sends the event, but with no property.
    return answered && answer.xselection.property != None;
}

bool WinXimIsUtf8() {
    return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Xlib's input methods speak LC_CTYPE's character set, which has to be
// UTF-8. A program that left it at "C" gets the user's, or C.UTF-8 when
// the user's is not UTF-8; a program's own choice stays.
bool WinXimUseUtf8Locale() {
    const char* current = setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string before = current ? current : "C";
    // With "C" set and a user locale in ISO-8859-1, the first call succeeds but the character set
    // test fails, so C.UTF-8 is tried.
    if ((before == "C" || before == "POSIX") && (!setlocale(LC_CTYPE, "") || !WinXimIsUtf8()))
        setlocale(LC_CTYPE, "C.UTF-8");
    if (WinXimIsUtf8() && XSupportsLocale())
        return true;
    // The locale belongs to the whole process, so a failed attempt puts the earlier one back.
    setlocale(LC_CTYPE, before.c_str());
    return false;
}

// On-the-spot preedit where the server offers it, else the server's own.
XIMStyle WinXimChooseStyle(XIM im) {
    XIMStyles* styles = nullptr;
    // XGetIMValues returns null on success, else the name of the first value it could not get.
    if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) || !styles)
        return 0;
    XIMStyle chosen = 0;
    // The outer loop follows our order of preference, so the server's own order does not matter. 0
    // means that neither style is offered.
    for (XIMStyle wanted : {XIMPreeditCallbacks | XIMStatusNothing, XIMPreeditNothing | XIMStatusNothing}) {
        for (unsigned i = 0; i < styles->count_styles && !chosen; ++i) {
            if (styles->supported_styles[i] == wanted)
                chosen = wanted;
        }
    }
    XFree(styles);
    return chosen;
}

bool WinXimOpen(CWinThread& thread) {
    if (WinXimLive(thread))
        return true;
    const std::string name = WinXimServerName();
    if (name.empty())
        return false;
    const Atom server = XInternAtom(thread.display, ("@server=" + name).c_str(), False);
    XIM im = nullptr;
    // The order counts. The server is asked first because XOpenIM would wait for it without limit,
    // and XOpenIM uses the locale and modifiers that the next two calls set. The empty string
    // makes Xlib read XMODIFIERS.
    if (WinXimServerAnswers(thread.display, server) && WinXimUseUtf8Locale() && XSetLocaleModifiers(""))
        im = XOpenIM(thread.display, nullptr, nullptr, nullptr);
    const XIMStyle style = im ? WinXimChooseStyle(im) : 0;
    if (!style) {
        if (im)
            XCloseIM(im);
        // A later call tries again, so a server started afterwards is found. Only the message is
        // limited to once per process.
        if (!s_winXimMissingLogged.exchange(true))
            LogMsg(LOG_SEVERITY_ERROR, "The X input method '%s' (XMODIFIERS) is not available.", name.c_str());
        return false;
    }
    // Xlib keeps the address of the thread object, so the method has to be closed before that
    // object goes, as WinXimCloseThread does.
    XIMCallback destroyed{reinterpret_cast<XPointer>(&thread), WinXimDestroyed};
    XSetIMValues(im, XNDestroyCallback, &destroyed, nullptr);
    thread.xim = im;
    thread.ximServer = server;
    thread.ximStyle = style;
    return true;
}

// The preedit callbacks. Xlib passes the input context first; the types
// are Xlib's callback types.
CWinXimContext& WinXimContextOf(XPointer client) {
    return *reinterpret_cast<CWinXimContext*>(client);
}

// The messages are queued, not sent, so the window procedure does not run inside the Xlib call
// that led to the callback.
void WinXimQueueFrom(CWinXimContext& context, const std::vector<WinMsg>& messages) {
    WinXimQueue(WinThread(), context.window, messages);
}

int WinXimPreeditStart(XIC, XPointer client, XPointer) {
    WinXimContextOf(client).translator.Start();
    return -1;  // no limit on the preedit's length
}

void WinXimPreeditDraw(XIM, XPointer client, XPointer call) {
    CWinXimContext& context = WinXimContextOf(client);
    std::vector<WinMsg> messages;
    context.translator.Draw(*reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(call), &messages);
    WinXimQueueFrom(context, messages);
}

void WinXimPreeditCaret(XIM, XPointer client, XPointer call) {
    CWinXimContext& context = WinXimContextOf(client);
    std::vector<WinMsg> messages;
    context.translator.Caret(reinterpret_cast<XIMPreeditCaretCallbackStruct*>(call), &messages);
    WinXimQueueFrom(context, messages);
}

void WinXimPreeditDone(XIM, XPointer client, XPointer) {
    CWinXimContext& context = WinXimContextOf(client);
    std::vector<WinMsg> messages;
    context.translator.Done(&messages);
    WinXimQueueFrom(context, messages);
}

XIC WinXimCreateIc(const CWinThread& thread, Window xid, CWinXimContext* context) {
    if (!(thread.ximStyle & XIMPreeditCallbacks))
        return XCreateIC(thread.xim, XNInputStyle, thread.ximStyle, XNClientWindow, xid, XNFocusWindow, xid,
                         nullptr);
    const XPointer client = reinterpret_cast<XPointer>(context);
    // The start callback returns a value and so has its own type. All four get the context's
    // address, which therefore must not move while the input context lives.
    XICCallback start{client, WinXimPreeditStart};
    XIMCallback draw{client, WinXimPreeditDraw};
    XIMCallback caret{client, WinXimPreeditCaret};
    XIMCallback done{client, WinXimPreeditDone};
    XVaNestedList preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDrawCallback, &draw,
                                                XNPreeditCaretCallback, &caret, XNPreeditDoneCallback, &done,
                                                nullptr);
    XIC ic = XCreateIC(thread.xim, XNInputStyle, thread.ximStyle, XNClientWindow, xid, XNFocusWindow, xid,
                       XNPreeditAttributes, preedit, nullptr);
    // Frees only the list. The callback structures it points to are locals and had to last until
    // XCreateIC returned.
    XFree(preedit);
    return ic;
}

// The window's input context goes. Xlib may let the input method go while
// it waits for the server (the destroy callback), so the window lets go of
// its context first.
void WinXimDrop(CWinThread& thread, HWND window) {
    CWinXimContext* context = window->xim;
    window->xim = nullptr;
    // With window->xim already null, a let-go inside WinXimLive skips this window, so the context
    // is deleted once, below. If the method is gone, its input context must not be destroyed
    // again.
    if (WinXimLive(thread))
        XDestroyIC(context->ic);
    delete context;
}

// The window also selects the events the input method filters.
void WinXimSelectFilterEvents(Display* display, Window xid, XIC ic) {
    long filter = 0;
    XWindowAttributes attributes{};
    if (!XGetICValues(ic, XNFilterEvents, &filter, nullptr) && filter &&
        XGetWindowAttributes(display, xid, &attributes))
        XSelectInput(display, xid, attributes.your_event_mask | filter);
}

}  // namespace

void CWinXimTranslator::Clear() {
    m_text.clear();
    m_attributes.clear();
    m_caret = 0;
}

// Text and attributes must have equal length here, because only the text's size is passed for
// both.
void CWinXimTranslator::Publish(std::vector<WinMsg>* messages) const {
    WinMsg made[WIN_IME_MESSAGES_MAX];
    const bool was = WinImeSetComposition(m_text.data(), m_attributes.data(), uint32_t(m_text.size()), m_caret);
    messages->insert(messages->end(), made, made + WinImeEditingMessages(was, made));
}

void CWinXimTranslator::Start() {
    Clear();
}

void CWinXimTranslator::Draw(const XIMPreeditDrawCallbackStruct& draw, std::vector<WinMsg>* messages) {
    const uint32_t size = uint32_t(m_text.size());
    // The range comes from the server and is clamped in 64 bits, so a negative value is not turned
    // into a large unsigned one. First and length then stay within the text.
    const uint32_t first = uint32_t(std::clamp<int64_t>(draw.chg_first, 0, size));
    const uint32_t length = uint32_t(std::clamp<int64_t>(draw.chg_length, 0, size - first));
    const XIMText* text = draw.text;
    if (text && !text->string.multi_byte) {
        // The feedback of the characters from the first changes.
        for (uint32_t i = 0; text->feedback && i < text->length && first + i < size; ++i)
            m_attributes[first + i] = WinXimAttribute(text->feedback[i]);
    } else {
        std::u32string characters = text ? WinXimCharacters(*text) : std::u32string();
        // What remains plus what is new may not exceed WIN_XIM_PREEDIT_MAX. With 1000 characters
        // and 10 replaced, 990 remain and 34 fit. As the text never exceeds the limit, the
        // subtraction cannot wrap.
        characters.resize(std::min<size_t>(characters.size(), WIN_XIM_PREEDIT_MAX - (size - length)));
        std::vector<uint8_t> attributes(characters.size(), ATTR_INPUT);
        for (uint32_t i = 0; text && text->feedback && i < text->length && i < attributes.size(); ++i)
            attributes[i] = WinXimAttribute(text->feedback[i]);
        // Both containers change over the same range and so stay equally long. For "abcd" with
        // first 1, length 2 and "XYZ", the text becomes "aXYZd". A null text only deletes.
        m_text.replace(first, length, characters);
        m_attributes.erase(m_attributes.begin() + first, m_attributes.begin() + first + length);
        m_attributes.insert(m_attributes.begin() + first, attributes.begin(), attributes.end());
    }
    m_caret = uint32_t(std::clamp<int64_t>(draw.caret, 0, m_text.size()));
    Publish(messages);
}

void CWinXimTranslator::Caret(XIMPreeditCaretCallbackStruct* caret, std::vector<WinMsg>* messages) {
    const uint32_t size = uint32_t(m_text.size());
    switch (caret->direction) {
        case XIMForwardChar: m_caret = std::min(m_caret + 1, size); break;
        case XIMBackwardChar: m_caret = m_caret ? m_caret - 1 : 0; break;
        case XIMLineStart: m_caret = 0; break;
        case XIMLineEnd: m_caret = size; break;
        case XIMAbsolutePosition: m_caret = uint32_t(std::clamp<int64_t>(caret->position, 0, size)); break;
        default: break;  // words and lines: the preedit is one line without words
    }
    // Xlib expects the resulting position back in the structure, including for moves that were
    // ignored.
    caret->position = int(m_caret);
    Publish(messages);
}

// Publishes the empty state, which ends the composition for the window. Start clears the same
// fields silently.
void CWinXimTranslator::Done(std::vector<WinMsg>* messages) {
    Clear();
    Publish(messages);
}

void CWinXimTranslator::Commit(const std::string& text, std::vector<WinMsg>* messages) {
    Clear();
    WinMsg end[WIN_IME_MESSAGES_MAX];
    // The end messages come before the characters, so the composition is over when the text
    // arrives.
    if (WinImeSetResult(text.c_str()))
        messages->insert(messages->end(), end, end + WinImeEndMessages(end));
    // The first call returns the size in bytes, hence the division by 2. A character outside the
    // basic plane takes two units and so gives two WM_IME_CHAR messages.
    std::u16string units(WinImeGetCompositionString(GCS_RESULTSTR, nullptr, 0) / 2, u'\0');
    WinImeGetCompositionString(GCS_RESULTSTR, units.data(), uint32_t(units.size() * 2));
    for (char16_t unit : units)
        messages->push_back({nullptr, WM_IME_CHAR, unit, 1, 0});
}

bool WinXimCreateContext(HWND window) {
    CWinThread& thread = WinThread();
    if (window->xim)
        return true;
    if (!WinIsLive(thread, window) || thread.displayLost || !WinXimOpen(thread))
        return false;
    // Made before the input context, because the callbacks are registered with its address.
    CWinXimContext* context = new CWinXimContext{window, nullptr, {}, {}, false};
    context->ic = WinXimCreateIc(thread, window->xid, context);
    // The destroy callback may have run during creation and cleared thread.xim. This context was
    // not yet attached to the window then, so it has to be deleted here.
    if (!context->ic || !thread.xim) {
        delete context;
        return false;
    }
    window->xim = context;
    WinXimSelectFilterEvents(thread.display, window->xid, context->ic);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(thread.display, &focus, &revert);
    // A window that already has the focus gets no new focus event, so its context is told now.
    if (focus == window->xid)
        XSetICFocus(context->ic);
    return true;
}

void WinXimDestroyContext(HWND window) {
    if (window->xim)
        WinXimDrop(WinThread(), window);
}

void WinXimSetFocus(HWND window, bool focused) {
    if (!window->xim)
        return;
    if (focused)
        XSetICFocus(window->xim->ic);
    else
        XUnsetICFocus(window->xim->ic);
}

void WinXimSetSpot(HWND window, int32_t x, int32_t y) {
    // XPoint holds shorts, so 40000 becomes 32767 instead of wrapping to a negative place.
    const XPoint spot{short(std::clamp<int32_t>(x, SHRT_MIN, SHRT_MAX)),
                      short(std::clamp<int32_t>(y, SHRT_MIN, SHRT_MAX))};
    CWinXimContext* context = window->xim;
    // An unchanged spot is not sent again. spotSet is needed because a new context starts at 0, 0,
    // which is also a valid spot.
    if (!context || (context->spotSet && context->spot.x == spot.x && context->spot.y == spot.y))
        return;
    if (!WinXimLive(WinThread()) || !window->xim)
        return;
    XPoint place = spot;
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &place, nullptr);
    XSetICValues(context->ic, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
    // The context may have been deleted during the call above, so it is written to only if the
    // window still holds it.
    if (window->xim == context) {
        context->spot = spot;
        context->spotSet = true;
    }
}

void WinXimReset(HWND window) {
    // The second test of window->xim is needed because WinXimLive may have let the context go.
    if (!window->xim || !WinXimLive(WinThread()) || !window->xim)
        return;
    CWinXimContext* context = window->xim;
    // The text returned is the composition not yet committed. It is dropped, and Start then clears
    // our copy without queueing messages.
    if (char* left = Xutf8ResetIC(context->ic))
        XFree(left);
    if (window->xim == context)
        context->translator.Start();
}

// Returns false only when the window has no context. True with an empty text means the key gave
// none.
bool WinXimLookup(HWND window, XKeyEvent* event, std::string* text) {
    text->clear();
    if (!window->xim)
        return false;
    std::string buffer(64, '\0');
    KeySym keysym = 0;
    int status = 0;
    int length = Xutf8LookupString(window->xim->ic, event, buffer.data(), int(buffer.size()), &keysym, &status);
    // On overflow Xlib returns the length it needs. A 200-byte commit fails with the 64-byte
    // buffer and is read whole by the second call. One above the limit keeps the overflow status
    // and yields no text.
    if (status == XBufferOverflow && length > 0 && length <= int(WIN_XIM_COMMIT_MAX)) {
        buffer.resize(size_t(length));
        length = Xutf8LookupString(window->xim->ic, event, buffer.data(), length, &keysym, &status);
    }
    if ((status != XLookupChars && status != XLookupBoth) || length <= 0)
        return true;
    buffer.resize(std::min(size_t(length), buffer.size()));
    // Control characters are keys, not text.
    if (std::none_of(buffer.begin(), buffer.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; }))
        *text = buffer;
    return true;
}

void WinXimQueueCommit(CWinThread& thread, HWND window, const std::string& text) {
    if (!window->xim || text.empty())
        return;
    std::vector<WinMsg> messages;
    window->xim->translator.Commit(text, &messages);
    WinXimQueue(thread, window, messages);
}

void WinXimCloseThread(CWinThread& thread) {
    // The contexts go before the method they belong to. Dropping one can let go of the rest, so
    // each window is tested as its turn comes, and the method is closed only if it is still live.
    for (HWND window : thread.windows) {
        if (window->xim)
            WinXimDrop(thread, window);
    }
    if (WinXimLive(thread))
        XCloseIM(thread.xim);
    thread.xim = nullptr;
}
