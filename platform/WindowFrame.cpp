/*
 * Finds a top-level window's outer rectangle under X11. It reads _NET_FRAME_EXTENTS from the X
 * server through Qt's xcb connection and adds it to the client geometry. Any step that yields
 * nothing falls back to Qt's frameGeometry(). xcb allocates each reply, and owned() frees it.
 */
#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace {

template <typename Reply>
using ReplyHandle = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyHandle<Reply> owned(Reply *reply)
{
    return ReplyHandle<Reply>(reply, &std::free);
}

xcb_atom_t frameExtentsAtom(xcb_connection_t *connection)
{
    static const char name[] = "_NET_FRAME_EXTENTS";
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Left, right, top and bottom, as the window manager last set them on the window.
std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    // Interned once per process, on the first call's connection; a failed lookup stays NONE, and
    // every later call falls back.
    static const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The request's length counts 32-bit units, so 4 of them are 16 bytes. A window the window
    // manager has not yet described returns no value and fails this check.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The property runs left, right, top, bottom, while QMargins takes left, top, right, bottom:
    // extents 2, 2, 30, 4 become QMargins(2, 30, 2, 4).
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                    static_cast<int>(value[3]));
}

} // namespace

QRect WindowFrame::of(const QWidget *window)
{
    // Other platforms may answer for X11 too, with no connection behind the answer.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->internalWinId())
        return window->frameGeometry();
    const std::optional<QMargins> extents =
        frameExtents(connection, static_cast<xcb_window_t>(window->internalWinId()));
    if (!extents)
        return window->frameGeometry();
    // geometry() is the inside area: 800x600 at (100, 100) with those margins becomes 804x634 at
    // (98, 70).
    return window->geometry().marginsAdded(*extents);
}
