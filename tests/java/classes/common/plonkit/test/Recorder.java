package plonkit.test;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** What the stand-in Java classes were asked to do, for the native tests to read back. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Set<String> flags = new HashSet<>();
    private static boolean throwOnNextCall;

    private Recorder() {}

    /**
     * Records "name(arg|arg)"; characters outside printable ASCII are written as \\uXXXX, so the
     * native side sees exactly which UTF-16 units arrived, and a null argument as "null".
     */
    public static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append('|');
            line.append(escape(String.valueOf(args[i])));
        }
        calls.add(line.append(')').toString());
        if (throwOnNextCall) {
            throwOnNextCall = false;
            throw new IllegalStateException(name + " was told to fail");
        }
    }

    public static synchronized String[] take() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static synchronized void setFlag(String name, boolean on) {
        if (on) flags.add(name); else flags.remove(name);
    }

    public static synchronized boolean flag(String name) {
        return flags.contains(name);
    }

    /** The next recorded call throws after recording. */
    public static synchronized void throwOnNextCall() {
        throwOnNextCall = true;
    }

    public static synchronized void reset() {
        calls.clear();
        flags.clear();
        throwOnNextCall = false;
    }

    private static String escape(String text) {
        StringBuilder out = new StringBuilder();
        for (char c : text.toCharArray()) {
            if (c >= 0x20 && c < 0x7f && c != '\\') out.append(c);
            else out.append(String.format("\\u%04x", (int) c));
        }
        return out.toString();
    }
}
