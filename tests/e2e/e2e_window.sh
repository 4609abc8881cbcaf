# shellcheck shell=bash
# The monitor's main window as the end-to-end scripts meet it on the X server: its title, client
# size and the "Buzzer Off" and "Reset" buttons in dialog units per mode, what a failure report
# adds of it, and the Reset boxes the monitor printed. Source after e2e_lib.sh and e2e_x11.sh.

# Sets title, client_dlu, buzzer_off_dlu and reset_dlu for MODE.
e2e_window_mode() { # MODE
    case "$1" in
    supervisor)
        title="Orvane Administrator"
        client_dlu="275 259"
        buzzer_off_dlu="7 241 50 14"
        reset_dlu="58 241 50 14"
        ;;
    user)
        title="Orvane"
        client_dlu="275 243"
        buzzer_off_dlu="6 221 47 15"
        reset_dlu="55 221 47 15"
        ;;
    *)
        echo "unknown mode: $1" >&2
        exit 2
        ;;
    esac
}

# What a failure report adds of the window, and a picture of the screen where one can be taken.
window_on_fail() { # PICTURE-NAME
    echo "--- X windows titled \"$title\":"
    xdotool search --name "^${title}\$" 2>/dev/null || true
    [ -n "$win" ] && xdotool getwindowgeometry "$win" 2>/dev/null
    x11_screen_shot "$1"
}

reset_boxes() { grep -c '^msgbox: Reset Message: Reset Error Action?' "$state/qvwatch.err" || true; }
