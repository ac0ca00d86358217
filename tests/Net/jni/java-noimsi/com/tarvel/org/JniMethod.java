package com.tarvel.org;

/** The app's class as on a phone that cannot give an IMSI: everything but getIMSI. */
public final class JniMethod extends DesktopChannel {
    private JniMethod() {}
}
