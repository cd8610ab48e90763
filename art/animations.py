"""The two animation files: their sheets and their frame lists (seconds per frame)."""

ANIMATIONS = {
    "eff_thunder.xml": {"sheet": "eff_thunder.plist",
                        "animations": [("thunder", 0.05, "eff_thunder_{:02d}.png", 8)]},
    "eff_fever.xml": {"sheet": "eff_fever.plist",
                      "animations": [("fever", 0.08, "eff_fever_{:02d}.png", 8)]},
}


def xml(spec):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<animations>", f"    <plist>{spec['sheet']}</plist>"]
    for name, delay, pattern, count in spec["animations"]:
        lines += ["    <animation>", f"        <name>{name}</name>", f"        <delay>{delay}</delay>",
                  "        <flipX>false</flipX>", "        <flipY>false</flipY>"]
        lines += [f"        <spriteFrame>{pattern.format(i)}</spriteFrame>" for i in range(1, count + 1)]
        lines.append("    </animation>")
    lines += ["</animations>", ""]
    return "\n".join(lines)
