package com.tarvel.test;

/** Methods of every call shape that throw, and a few that echo, for the Java bridge's tests. */
public final class Probe {
    private Probe() {}

    private static RuntimeException boom(String where) { return new IllegalStateException("boom in " + where); }

    public static int intThrows() { throw boom("intThrows"); }
    public static String textThrows() { throw boom("textThrows"); }
    public static void voidThrows() { throw boom("voidThrows"); }
    public static boolean flagThrows() { throw boom("flagThrows"); }
    public static void voidTextThrows(String s) { throw boom("voidTextThrows"); }
    public static String textIntThrows(String s, int n) { throw boom("textIntThrows"); }
    public static String textIntIntThrows(String s, int a, int b) { throw boom("textIntIntThrows"); }
    public static boolean flagTextThrows(String s) { throw boom("flagTextThrows"); }

    public static boolean yes() { return true; }
    public static boolean no() { return false; }
    public static boolean isLong(String s) { return s.length() > 3; }
    public static String nothing() { return null; }
    public static String echo(String s) { return s; }
    public static String join(String s, int a, int b) { return s + ":" + a + ":" + b; }
    public static int utf16Length(String s) { return s.length(); }
    public static int threadCount() { return Thread.activeCount(); }
    public static int codePoint(String s, int index) { return s.codePointAt(index); }
}
