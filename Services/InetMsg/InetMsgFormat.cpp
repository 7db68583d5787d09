/*
 * Picks the body first: raw, indented or written from a parsed tree. Error text is set aside as a
 * note, and caption, note and rendered message are then joined in that order. Reading the body
 * takes it from a fresh message, which then no longer offers its raw message for forwarding.
 */
#include "Services/InetMsg/InetMsgFormat.h"

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetUri.h"
#include "Services/RapidXml/XBuilder.h"

#include <cstring>
#include <strings.h>

namespace {

void InetFormatAppend(TFArray<uint8_t>* array, const void* data, unsigned bytes) {
    array->Add(static_cast<const uint8_t*>(data), bytes);
}

void InetFormatAppendText(TFArray<uint8_t>* array, const char* text) {
    InetFormatAppend(array, text, unsigned(strlen(text)));
}

// The body as shown, and a note about it.
void InetFormatBody(CInetMsg* message, TFArray<uint8_t>* body, TFArray<uint8_t>* note) {
    if (message->GetContentLength() == 0)
        return;
    // A content range means a piece of a body, which need not be well-formed alone.
    const bool raw = message->HasHeader(INET_CONTENT_RANGE) || !InetIsXmlBody(message, true);
    const uint8_t* text = message->GetBody();
    const unsigned bytes = message->GetBodyBytes();
    if (text && raw) {
        InetFormatAppend(body, text, bytes);
    } else if (text) {
        TFArray<char> copy;
        copy.Add(reinterpret_cast<const char*>(text), bytes);
        copy.Add('\0');
        if (!RapidXml::XmlReformatText(body, copy.Ptr())) {
            // On failure the formatter has left its error text in body; that becomes the note, and
            // the raw bytes take its place.
            note->Add(body->Ptr(), body->Count());
            body->SetCount(0);
            InetFormatAppend(body, text, bytes);
        }
    } else if (const RapidXml::IXElem* xml = message->GetXml()) {
        // The body is null here because GetXml made it a tree, or the tree came from NewXml.
        RapidXml::XmlWriteElementText(body, xml);
    } else if (const char* error = message->GetError()) {
        InetFormatAppendText(note, error);
        InetFormatAppendText(note, "\r\n");
        if (message->GetHeldBody())
            InetFormatAppend(body, message->GetHeldBody(), message->GetBodyBytes());
    }
}

}  // namespace

bool InetIsXmlBody(IInetMsg* message, bool defaultValue) {
    if (IInetValue* type = message->FindValue(INET_CONTENT_TYPE)) {
        const IInetPart* part = message->GetValuePart(type, nullptr);
        // A type header settles it, even against a .xml extension.
        return part && InetIsXmlContentType(part->GetValue(), part->GetValueBytes());
    }
    if (const char* extension = message->GetExtension(nullptr))
        return strcasecmp(extension, ".xml") == 0;
    return defaultValue;
}

void InetMsgFormat(TFArray<uint8_t>* array, CInetMsg* message, const char* caption) {
    if (caption) {
        InetFormatAppendText(array, caption);
        InetFormatAppendText(array, "\r\n");
    } else {
        array->SetCount(0);
    }
    TFArray<uint8_t> body;
    TFArray<uint8_t> note;
    InetFormatBody(message, &body, &note);
    array->AddArray(note);
    if (array->Count())
        InetFormatAppendText(array, "\r\n");
    CInetMsgOut out(message->IsHttp() ? unsigned(INET_OUT_HTTP) : 0u);
    out.PutText(reinterpret_cast<const char*>(body.Ptr()), int(body.Count()));
    out.RenderMessage(message);
    // start is taken before the array grows, and Ptr() is read after, since growing may move the
    // storage.
    const unsigned start = array->Count();
    array->SetCount(start + out.Bytes());
    out.ReadAllMessage(array->Ptr() + start, out.Bytes());
    // The zero lies just past the counted bytes, so the array also reads as a C string.
    array->Add(uint8_t(0));
    array->SetCount(array->Count() - 1);
}
