package com.tarvel.org;

/**
 * The class the native code calls. Everything but the IMSI is the channel's; the IMSI stands apart
 * because some phones cannot give one (a test variant of this class leaves it out).
 */
public final class JniMethod extends DesktopChannel {
    private JniMethod() {}

    public static String getIMSI() { return imsi(); }
}
