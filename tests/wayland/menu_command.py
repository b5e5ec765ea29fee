#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a menu command of a program through the accessibility bus, as a
# screen reader would, and tells whether menu items are enabled.
#   menu_command.py press ITEM       triggers the item whose text starts so
#   menu_command.py enabled ITEM     exits 0 when the item is enabled
# The program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the session
# bus in DBUS_SESSION_BUS_ADDRESS.
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
STATE_ENABLED = 8  # AtspiStateType


def accessibility_bus():
    session = dbus.SessionBus()
    launcher = session.get_object('org.a11y.Bus', '/org/a11y/bus')
    return dbus.bus.BusConnection(launcher.GetAddress(dbus_interface='org.a11y.Bus'))


def menu_items(bus, name, path, depth=0):
    node = bus.get_object(name, path)
    if node.GetRoleName(dbus_interface=ACCESSIBLE) == 'menu item':
        text = node.Get(ACCESSIBLE, 'Name', dbus_interface='org.freedesktop.DBus.Properties')
        yield str(text), node
    if depth < 8:
        for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
            yield from menu_items(bus, str(child_name), str(child_path), depth + 1)


def find_item(bus, wanted):
    registry = bus.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    for name, path in registry.GetChildren(dbus_interface=ACCESSIBLE):
        for text, node in menu_items(bus, str(name), str(path)):
            if text.startswith(wanted):
                return node
    return None


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('press', 'enabled'):
        sys.exit('usage: menu_command.py press|enabled ITEM')
    item = find_item(accessibility_bus(), sys.argv[2])
    if item is None:
        print(f'no menu item "{sys.argv[2]}"', file=sys.stderr)
        return 1
    if sys.argv[1] == 'enabled':
        low_bits = item.GetState(dbus_interface=ACCESSIBLE)[0]
        return 0 if low_bits & (1 << STATE_ENABLED) else 1
    actions = 'org.a11y.atspi.Action'
    for i in range(item.GetNActions(dbus_interface=actions)):
        if item.GetName(i, dbus_interface=actions) == 'Press':
            return 0 if item.DoAction(i, dbus_interface=actions) else 1
    print(f'"{sys.argv[2]}" has no Press action', file=sys.stderr)
    return 1


sys.exit(main())
