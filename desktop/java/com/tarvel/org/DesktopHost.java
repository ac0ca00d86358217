package com.tarvel.org;

/** Calls into the desktop host; they do nothing when the host has not bound them. */
final class DesktopHost {
    private DesktopHost() {}

    private static native void nativeRequestExit();
    private static native void nativeLog(String line);

    static void requestExit() {
        try {
            nativeRequestExit();
        } catch (UnsatisfiedLinkError e) {
            // no host listening
        }
    }

    static void log(String line) {
        try {
            nativeLog(line);
        } catch (UnsatisfiedLinkError e) {
            System.err.println(line);
        }
    }
}
