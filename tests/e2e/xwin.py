#!/usr/bin/env python3
# What xdotool cannot do, through libX11: ask a window to close as its close box does (the
# WM_DELETE_WINDOW message a window manager sends; under a bare Xvfb there is none), and read
# the colour of one pixel of the screen.
#   xwin.py close WINDOW        WINDOW: the decimal id xdotool prints
#   xwin.py pixel X Y [WIDTH]   prints "R G B" of the root window's pixel, or of WIDTH pixels
#                               from it to the right, one a line
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xwin.py: cannot open the display")
    try:
        if len(sys.argv) == 3 and sys.argv[1] == "close":
            event = XEvent()
            event.client.type = CLIENT_MESSAGE
            event.client.window = int(sys.argv[2])
            event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            if not x11.XSendEvent(display, event.client.window, 0, 0, ctypes.byref(event)):
                sys.exit("xwin.py: the message could not be sent")
            x11.XFlush(display)
        elif len(sys.argv) in (4, 5) and sys.argv[1] == "pixel":
            root = x11.XDefaultRootWindow(display)
            width = int(sys.argv[4]) if len(sys.argv) == 5 else 1
            image = x11.XGetImage(display, root, int(sys.argv[2]), int(sys.argv[3]), width, 1, ALL_PLANES, Z_PIXMAP)
            if not image:
                sys.exit("xwin.py: no image")
            for x in range(width):
                value = x11.XGetPixel(image, x, 0)
                print((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)
        else:
            sys.exit("usage: xwin.py close WINDOW | xwin.py pixel X Y [WIDTH]")
    finally:
        x11.XCloseDisplay(display)


main()
