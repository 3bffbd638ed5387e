// The reference side of the save-file interop test: replays operation lists with
// the BinaryFormatter, reads folders back to JSON, and times the same work.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class Interop {
  static readonly BinaryFormatter Bf = new BinaryFormatter();

  static object Load(string path) {
    using (var fs = File.OpenRead(path)) return Bf.Deserialize(fs);
  }

  static void Save(string path, object o) {
    using (var fs = File.Create(path)) Bf.Serialize(fs, o);
  }

  static void Set<T>(string dir, string file, string key, T value) {
    string path = Path.Combine(dir, file);
    var d = new Dictionary<string, T>();
    if (File.Exists(path)) {
      var read = Load(path) as Dictionary<string, T>;
      if (read != null) d = read;
    }
    d.Remove(key);
    d.Add(key, value);
    Save(path, d);
  }

  static void Run(string dir, string line) {
    if (line.Length == 0) return;
    string[] w = line.Split(' ');
    switch (w[0]) {
      case "set-int": Set(dir, "ints.ply", w[1], int.Parse(w[2], CultureInfo.InvariantCulture)); break;
      case "set-bool": Set(dir, "bools.ply", w[1], w[2] == "true"); break;
      case "set-double": Set(dir, "doubles.ply", w[1], double.Parse(w[2], CultureInfo.InvariantCulture)); break;
      case "set-string": {
        int a = line.IndexOf(' '), b = line.IndexOf(' ', a + 1);
        Set(dir, "strings.ply", w[1], b < 0 ? "" : line.Substring(b + 1));
        break;
      }
      case "save-grids": {
        var g = new byte[4][,,];
        for (int i = 0; i < 4; i++) g[i] = new byte[40, 10, 40];
        foreach (string cell in w.Skip(1)) {
          if (cell.Length == 0) continue;
          int[] v = cell.Split(',').Select(int.Parse).ToArray();
          for (int i = 0; i < 4; i++) g[i][v[0], v[1], v[2]] = (byte)v[3 + i];
        }
        string[] names = { "cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply" };
        for (int i = 0; i < 4; i++) Save(Path.Combine(dir, names[i]), g[i]);
        break;
      }
      case "save-unlocks": {
        int[] sizes = { 120, 20, 40 };
        string[] names = { "unlocks.ply", "unlocksCl.ply", "unlocksSp.ply" };
        for (int i = 0; i < 3; i++) {
          var f = new bool[sizes[i]];
          if (w[1 + i] != "-") foreach (string s in w[1 + i].Split(',')) f[int.Parse(s)] = true;
          Save(Path.Combine(dir, names[i]), f);
        }
        break;
      }
      case "delete-all":
        Save(Path.Combine(dir, "ints.ply"), new Dictionary<string, int>());
        Save(Path.Combine(dir, "bools.ply"), new Dictionary<string, bool>());
        Save(Path.Combine(dir, "doubles.ply"), new Dictionary<string, double>());
        Save(Path.Combine(dir, "strings.ply"), new Dictionary<string, string>());
        foreach (string n in new[] { "cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply" })
          Save(Path.Combine(dir, n), new byte[1, 1, 1]);
        foreach (string n in new[] { "unlocks.ply", "unlocksCl.ply", "unlocksSp.ply" })
          Save(Path.Combine(dir, n), new bool[1]);
        break;
      default: throw new Exception("unknown operation " + w[0]);
    }
  }

  static string Quote(string s) {
    var sb = new StringBuilder("\"");
    foreach (char c in s) {
      if (c == '"') sb.Append("\\\"");
      else if (c == '\\') sb.Append("\\\\");
      else if (c == '\n') sb.Append("\\n");
      else if (c == '\r') sb.Append("\\r");
      else if (c == '\t') sb.Append("\\t");
      else if (c < 0x20) sb.Append("\\u").Append(((int)c).ToString("x4"));
      else sb.Append(c);
    }
    return sb.Append('"').ToString();
  }

  static string Value(object v) {
    if (v == null) return "null";
    if (v is bool) return (bool)v ? "true" : "false";
    if (v is int) return ((int)v).ToString(CultureInfo.InvariantCulture);
    if (v is double) {
      double d = (double)v;
      if (d == 0) return "0";
      string s = d.ToString("R", CultureInfo.InvariantCulture);
      return double.IsNaN(d) || double.IsInfinity(d) ? Quote(s) : s;
    }
    return Quote((string)v);
  }

  static string Map<T>(Dictionary<string, T> d) {
    var keys = d.Keys.ToList();
    keys.Sort((a, b) => string.CompareOrdinal(a, b));
    return "{" + string.Join(",", keys.Select(k => Quote(k) + ":" + Value(d[k]))) + "}";
  }

  static string Dump(string dir) {
    var parts = new List<string>();
    foreach (string name in new[] { "ints", "bools", "doubles", "strings", "cubesByt", "colors",
                                    "specials", "rotations", "unlocks", "unlocksCl", "unlocksSp" }) {
      string path = Path.Combine(dir, name + ".ply");
      string v;
      if (!File.Exists(path)) {
        v = "\"missing\"";
      } else {
        object o;
        try { o = Load(path); } catch (Exception) { o = null; }
        if (o is Dictionary<string, int> && name == "ints") v = Map((Dictionary<string, int>)o);
        else if (o is Dictionary<string, bool> && name == "bools") v = Map((Dictionary<string, bool>)o);
        else if (o is Dictionary<string, double> && name == "doubles") v = Map((Dictionary<string, double>)o);
        else if (o is Dictionary<string, string> && name == "strings") v = Map((Dictionary<string, string>)o);
        else if (o is byte[,,] && !name.StartsWith("unlocks")) {
          var g = (byte[,,])o;
          var cells = new List<string>();
          for (int x = 0; x < g.GetLength(0); x++)
            for (int y = 0; y < g.GetLength(1); y++)
              for (int z = 0; z < g.GetLength(2); z++)
                if (g[x, y, z] != 0) cells.Add("[" + x + "," + y + "," + z + "," + g[x, y, z] + "]");
          v = "{\"dims\":[" + g.GetLength(0) + "," + g.GetLength(1) + "," + g.GetLength(2) +
              "],\"cells\":[" + string.Join(",", cells) + "]}";
        } else if (o is bool[] && name.StartsWith("unlocks")) {
          var b = (bool[])o;
          var t = Enumerable.Range(0, b.Length).Where(i => b[i]).Select(i => i.ToString());
          v = "{\"length\":" + b.Length + ",\"true\":[" + string.Join(",", t) + "]}";
        } else {
          v = "\"damaged\"";
        }
      }
      parts.Add("\"" + name + "\":" + v);
    }
    return "{" + string.Join(",", parts) + "}";
  }

  static double Time(int n, Action a) {
    a();
    var sw = Stopwatch.StartNew();
    for (int i = 0; i < n; i++) a();
    return sw.Elapsed.TotalMilliseconds * 1e6 / n;
  }

  static int Main(string[] args) {
    if (args.Length == 3 && args[0] == "batch") {
      int n = int.Parse(args[2]);
      for (int i = 0; i < n; i++) {
        string dir = Path.Combine(args[1], i.ToString());
        string refDir = Path.Combine(dir, "ref");
        Directory.CreateDirectory(refDir);
        foreach (string line in File.ReadAllLines(Path.Combine(dir, "ops.txt"), Encoding.UTF8)) Run(refDir, line);
        File.WriteAllText(Path.Combine(dir, "ref.json"), Dump(refDir), new UTF8Encoding(false));
        File.WriteAllText(Path.Combine(dir, "store.json"), Dump(Path.Combine(dir, "store")), new UTF8Encoding(false));
      }
      return 0;
    }
    if (args.Length == 2 && args[0] == "dump") {
      Console.Out.Write(Dump(args[1]));
      return 0;
    }
    // Many folders at once, one dump a line: the kill test reads every folder it left.
    if (args.Length >= 2 && args[0] == "dump-each") {
      foreach (string dir in args.Skip(1)) Console.Out.Write(Dump(dir) + "\n");
      return 0;
    }
    if (args.Length == 3 && args[0] == "bench") {
      string dir = args[1];
      int n = int.Parse(args[2]);
      Directory.CreateDirectory(dir);
      string[] names = { "cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply" };
      var grids = new byte[4][,,];
      for (int i = 0; i < 4; i++) { grids[i] = new byte[40, 10, 40]; grids[i][5, 1, 7] = 56; }
      foreach (string k in new[] { "diamonds", "goldTotal", "maxCrowns", "level", "taxes", "game", "Language" })
        Set(dir, "ints.ply", k, 1);
      Console.WriteLine("SaveCubes " + Time(n, () => { for (int i = 0; i < 4; i++) Save(Path.Combine(dir, names[i]), grids[i]); }).ToString("F0", CultureInfo.InvariantCulture));
      Console.WriteLine("GetCubes " + Time(n, () => { for (int i = 0; i < 4; i++) grids[i] = (byte[,,])Load(Path.Combine(dir, names[i])); }).ToString("F0", CultureInfo.InvariantCulture));
      int g = 0;
      Console.WriteLine("SetInt " + Time(n, () => Set(dir, "ints.ply", "goldTotal", g++)).ToString("F0", CultureInfo.InvariantCulture));
      // The serializer alone, into memory: the writer without the file system.
      var ints = (Dictionary<string, int>)Load(Path.Combine(dir, "ints.ply"));
      Console.WriteLine("EncodeInts " + Time(n * 10, () => { using (var m = new MemoryStream()) Bf.Serialize(m, ints); }).ToString("F0", CultureInfo.InvariantCulture));
      Console.WriteLine("EncodeGrid " + Time(n * 10, () => { using (var m = new MemoryStream()) Bf.Serialize(m, grids[0]); }).ToString("F0", CultureInfo.InvariantCulture));
      return 0;
    }
    Console.Error.WriteLine("usage: Interop batch ROOT N | dump DIR | dump-each DIR... | bench DIR N");
    return 2;
  }
}
