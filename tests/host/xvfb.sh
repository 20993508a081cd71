# Sourced by the windowed host tests: start_xvfb WxH starts a private Xvfb server (it picks a free
# display itself and writes the number to a descriptor), sets xvfb_pid and exports DISPLAY. Needs
# $dir (the test's scratch folder); the caller's cleanup stops $xvfb_pid.
start_xvfb() {
    exec 3> "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp > "$dir/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.txt"; exit 1; }
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb did not start"; cat "$dir/xvfb.txt"; exit 1; }
    export DISPLAY=":$(head -n1 "$dir/display")"
}
