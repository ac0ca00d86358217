package com.tarvel.org;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;

/**
 * The desktop's answer to what the app's Java side does on a phone: a configured channel account,
 * device data and download folder, and requests (install, payment, exit) that are recorded instead
 * of carried out. The account comes from the properties file named by the system property
 * "tarvel.channel"; every key it lacks keeps the default below, which logs in against the stand-in
 * web service with no setup. Tests script it through the static setters.
 */
public class DesktopChannel {
    private static final Properties DEFAULTS = new Properties();
    static {
        DEFAULTS.setProperty("spId", "1");
        DEFAULTS.setProperty("mid", "10001");
        DEFAULTS.setProperty("token", "desktoptoken");
        DEFAULTS.setProperty("loginResult", "1");
        DEFAULTS.setProperty("gameId", "1");
        DEFAULTS.setProperty("svrId", "1");
        DEFAULTS.setProperty("versionCode", "1");
        DEFAULTS.setProperty("versionName", "1.0.0");
        DEFAULTS.setProperty("imsi", "460000000000000");
        DEFAULTS.setProperty("imei", "860000000000000");
        DEFAULTS.setProperty("manufacturer", "desktop");
        DEFAULTS.setProperty("model", "desktop");
        DEFAULTS.setProperty("sysVersion", "1");
        DEFAULTS.setProperty("pixels", "800x480");
        DEFAULTS.setProperty("sdcardPath", "");
        DEFAULTS.setProperty("deleteFolders", "");
    }

    private static final Properties account = load();
    private static boolean loginStarted;
    private static int apkInstalled;
    private static String apkPath = "";
    private static int exitRequests;
    private static String paymentOrder = "";
    private static int paymentValue;
    private static final List<String> deleteFolders = new ArrayList<>();
    static {
        for (String f : account.getProperty("deleteFolders").split(File.pathSeparator)) {
            if (!f.isEmpty()) deleteFolders.add(f);
        }
    }

    protected DesktopChannel() {}

    private static Properties load() {
        Properties p = new Properties(DEFAULTS);
        String file = System.getProperty("tarvel.channel", "");
        if (file.isEmpty()) return p;
        try (InputStream in = new FileInputStream(file)) {
            p.load(in);
        } catch (IOException e) {
            DesktopHost.log("channel file " + file + " not read, defaults used");
        }
        return p;
    }

    private static synchronized String value(String key) { return account.getProperty(key, ""); }

    private static int intValue(String key) {
        try {
            return Integer.parseInt(value(key).trim());
        } catch (NumberFormatException e) {
            return Integer.parseInt(DEFAULTS.getProperty(key));
        }
    }

    // Channel login: answered at once with the configured result.
    public static synchronized void login() { loginStarted = true; }
    public static synchronized int getIsLoginSuccess() { return loginStarted ? intValue("loginResult") : 0; }
    public static String getToken() { return value("token"); }
    public static String getMID() { return value("mid"); }
    public static String getSpId() { return value("spId"); }
    public static String getSvrId() { return value("svrId"); }
    public static synchronized void setSvrId(String id) { account.setProperty("svrId", id == null ? "" : id); }
    public static String getGameId() { return value("gameId"); }
    public static int getVersionCode() { return intValue("versionCode"); }
    public static String getVersionName() { return value("versionName"); }
    public static String getIMEI() { return value("imei"); }
    public static String getPhoneManufacturer() { return value("manufacturer"); }
    public static String getPhoneModel() { return value("model"); }
    public static String getPhoneSysVersion() { return value("sysVersion"); }
    public static String getPhonePx() { return value("pixels"); }
    protected static String imsi() { return value("imsi"); }

    // The folder app packages are downloaded into, created on first use like a phone's card.
    public static String getSdcardPath() {
        File dir = sdcardFolder();
        dir.mkdirs();
        return dir.getPath();
    }

    private static File sdcardFolder() {
        String configured = value("sdcardPath");
        if (!configured.isEmpty()) return new File(configured);
        return new File(System.getProperty("java.io.tmpdir"), "tarvel-sdcard");
    }

    // Deletes a regular file, and only inside the download folder or a folder the host allowed.
    public static synchronized void deleteFile(String path) {
        if (path == null || path.isEmpty()) return;
        File file = new File(path);
        if (!isInsideAllowedFolder(file)) {
            DesktopHost.log("deleteFile refused outside the allowed folders: " + path);
            return;
        }
        if (file.isFile()) file.delete();
    }

    private static boolean isInsideAllowedFolder(File file) {
        List<File> roots = new ArrayList<>();
        roots.add(sdcardFolder());
        for (String f : deleteFolders) roots.add(new File(f));
        try {
            String target = file.getCanonicalPath();
            for (File root : roots) {
                String prefix = root.getCanonicalPath() + File.separator;
                if (target.startsWith(prefix)) return true;
            }
        } catch (IOException e) {
            return false;
        }
        return false;
    }

    // No package installs on the desktop: the request is recorded and reported as done.
    public static synchronized void openApkFile(String path) {
        apkPath = path == null ? "" : path;
        apkInstalled = 1;
    }
    public static synchronized int getIsApkInstalled() { return apkInstalled; }

    public static synchronized void exitGame() {
        ++exitRequests;
        DesktopHost.requestExit();
    }

    public static synchronized String callSiPaymentMethod(String order, int value) {
        paymentOrder = order == null ? "" : order;
        paymentValue = value;
        // The order itself is the payment peer's: only its length is said.
        DesktopHost.log("payment recorded: value " + value + ", order of " + paymentOrder.length() + " characters");
        return "0";
    }

    // Scripting and inspection for tests and the host.
    public static synchronized void setAccountValue(String key, String value) { account.setProperty(key, value); }
    public static synchronized void resetLogin() { loginStarted = false; }
    public static synchronized void setApkInstalled(int value) { apkInstalled = value; }
    public static synchronized void allowDeleteIn(String folder) { if (folder != null && !folder.isEmpty()) deleteFolders.add(folder); }
    public static synchronized String lastApkPath() { return apkPath; }
    public static synchronized int exitRequestCount() { return exitRequests; }
    public static synchronized String lastPaymentOrder() { return paymentOrder; }
    public static synchronized int lastPaymentValue() { return paymentValue; }
}
