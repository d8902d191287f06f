"""A desktop that draws at a scale, asked for the way GNOME's X11 session and Ubuntu's ask it: XSETTINGS'
Gdk/WindowScalingFactor, served by xsettingsd, for whole numbers; the per-monitor scale in dconf for
others, which XSETTINGS cannot hold."""

import os
import subprocess

from x11 import Display


def scale_desktop(session, scale, folder):
    """Sets the desktop's scale to `scale` for the panels of `session`: writes the settings into folder and
    starts xsettingsd on the current display, which the caller ends."""
    settings = os.path.join(folder, "xsettingsd.conf")
    with open(settings, "w") as conf:
        if scale == int(scale):
            conf.write(f"Gdk/WindowScalingFactor {int(scale)}\n")
        conf.write(f"Xft/DPI {int(96 * 1024 * scale)}\n")
    if scale != int(scale):
        # Eighths per monitor, by RandR output name; Xvfb's one output is "screen".
        keys = os.path.join(folder, "keys")
        os.makedirs(keys)
        with open(os.path.join(keys, "scale"), "w") as keyfile:
            keyfile.write(f"[com/ubuntu/user-interface]\nscale-factor={{'screen': {int(scale * 8)}}}\n")
        database = os.path.join(session.config, "dconf")
        os.makedirs(database, exist_ok=True)
        subprocess.run(["dconf", "compile", os.path.join(database, "user"), keys], check=True)
    return subprocess.Popen(["xsettingsd", "-c", settings], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def serving():
    """Whether the screen's settings manager selection, _XSETTINGS_S0, has an owner."""
    with Display() as display:
        return display.selection_owner("_XSETTINGS_S0") != 0
