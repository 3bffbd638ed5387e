"""A desktop notification service that shows nothing: it owns
org.freedesktop.Notifications on the session bus, prints "ready" once it does,
then one JSON line for each notification it is asked to show."""
import json
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.freedesktop.Notifications">
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="Notify"><arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/>
<arg type="as"/><arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u"/></method>
</interface></node>"""
shown = 0


def call(conn, sender, path, iface, method, args, invocation):
    global shown
    if method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stub", "quayholm tests", "1", "1.2")))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "Notify":
        app, _, icon, title, message, *_ = args.unpack()
        shown += 1
        print(json.dumps({"app": app, "icon": icon, "title": title, "message": message}), flush=True)
        invocation.return_value(GLib.Variant("(u)", (shown,)))
    else:
        invocation.return_value(None)


def on_bus(conn, name):
    iface = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object("/org/freedesktop/Notifications", iface, call)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                 on_bus, lambda conn, name: print("ready", flush=True), lambda conn, name: sys.exit(1))
GLib.MainLoop().run()
