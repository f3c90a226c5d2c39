# The vehicles and weapons of the shop, in shop order. Rows marked `shipped` keep their hand-made table
# rows (only cells naming assets are put in the form the loaders read); their models are built from the
# looks given here like every other row's. Every other row is generated whole.
#
# Fixed shop positions the game relies on: vehicle 10 and weapon 7 are the new-player gift, vehicle 13
# and weapon 23 the early trial pair, vehicles 20 to 22 with weapons 24 to 26 the scheduled pair trials;
# those slots hold strong, distinct items.

LANGUAGES = ["english", "arabic", "chinese", "chinesetraditional", "farsi", "french", "german", "japanese",
             "korean", "portuguese", "russian"]


def names(*texts):
    return dict(zip(LANGUAGES, texts))


def vehicle(key, slug, kind, quality, capacity, look, unlock=0, gems=0, ads=0, activity=False, shipped=False,
            text=None, accelerate="rush_flame"):
    return dict(key=key, slug=slug, type=kind, quality=quality, capacity=capacity, unlock=unlock, gems=gems,
                ads=ads, activity=activity, shipped=shipped, names=text, accelerate=accelerate, **look)


def look(colour, accent, style="", **extra):
    return dict(colour=colour, accent=accent, style=style, **extra)


VEHICLES = [
    vehicle("1001", "road_runner", "motor", 1, "none", look((0.85, 0.16, 0.12), (0.297, 0.056, 0.042)), shipped=True),
    vehicle("1002", "dune_kart", "kart", 1, "acc", look((0.95, 0.62, 0.18), (0.332, 0.217, 0.063)), shipped=True),
    vehicle("1003", "iron_stallion", "horse", 2, "fever", look((0.56, 0.59, 0.64), (0.28, 0.295, 0.32)),
            shipped=True),
    vehicle("1004", "frost_sled", "slide", 2, "lucky", look((0.55, 0.82, 0.97), (0.193, 0.287, 0.339)),
            shipped=True),
    vehicle("1005", "sky_hawk", "plane", 3, "rebound", look((0.22, 0.62, 0.3), (0.176, 0.496, 0.24), "prop"),
            shipped=True),
    vehicle("1006", "nitro_chopper", "motor", 3, "fever",
            look((0.2, 0.2, 0.24), (0.9, 0.45, 0.1), "chopper"), shipped=True),
    vehicle("1007", "thunder_beast", "horse", 4, "rebound",
            look((0.18, 0.14, 0.3), (0.95, 0.85, 0.2), "mane"), activity=True, shipped=True),
    vehicle("1008", "star_glider", "plane", 4, "acc", look((0.92, 0.92, 0.98), (0.3, 0.35, 0.9), "jet"),
            activity=True, shipped=True),
    vehicle("1009", "bumper_bug", "kart", 2, "rebound", look((0.9, 0.15, 0.2), (0.08, 0.08, 0.08), "bug"),
            unlock=24, gems=500, ads=6,
            text=names("Bumper Bug", "خنفساء الصدام", "碰碰虫", "碰碰蟲", "سوسک سپری", "Coccinelle Tamponneuse",
                       "Stoßkäfer", "バンパーバグ", "범퍼 버그", "Besouro Bate-Bate", "Жук-бампер")),
    vehicle("1010", "glacier_board", "slide", 2, "fever", look((0.25, 0.75, 0.8), (0.95, 0.95, 1.0), "board"),
            unlock=27, gems=550, ads=7, accelerate="rush_snow",
            text=names("Glacier Board", "لوح الجليد", "冰川滑板", "冰川滑板", "تخته یخچال", "Planche Glacier",
                       "Gletscherbrett", "グレイシャーボード", "빙하 보드", "Prancha Glaciar", "Ледниковая доска")),
    vehicle("1011", "volt_racer", "motor", 3, "acc", look((0.95, 0.88, 0.1), (0.1, 0.3, 0.95), "sport"),
            unlock=30, gems=1000, accelerate="rush_plasma",
            text=names("Volt Racer", "متسابق الفولت", "伏特赛车", "伏特賽車", "مسابقه‌گر ولت", "Bolide Volt",
                       "Volt-Renner", "ボルトレーサー", "볼트 레이서", "Corredor Volt", "Вольт-гонщик")),
    vehicle("1012", "dune_camel", "horse", 3, "lucky", look((0.8, 0.62, 0.38), (0.55, 0.36, 0.18), "hump"),
            unlock=34, gems=1050, accelerate="rush_dust",
            text=names("Dune Camel", "جمل الكثبان", "沙丘骆驼", "沙丘駱駝", "شتر تپه‌ها", "Chameau des Dunes",
                       "Dünenkamel", "デューンキャメル", "사구 낙타", "Camelo das Dunas", "Барханный верблюд")),
    vehicle("1013", "crop_duster", "plane", 3, "none", look((0.95, 0.55, 0.1), (0.2, 0.2, 0.22), "biplane"),
            unlock=38, gems=1100,
            text=names("Crop Duster", "طائرة الرش", "农用飞机", "農用飛機", "هواپیمای سمپاش", "Avion Épandeur",
                       "Sprühflieger", "クロップダスター", "농약 비행기", "Avião Agrícola", "Кукурузник")),
    vehicle("1014", "monster_kart", "kart", 4, "fever", look((0.35, 0.85, 0.15), (0.12, 0.12, 0.12), "monster"),
            unlock=42, gems=2000, accelerate="rush_plasma",
            text=names("Monster Kart", "كارت الوحش", "怪兽卡丁车", "怪獸卡丁車", "کارت هیولا", "Kart Monstre",
                       "Monster-Kart", "モンスターカート", "몬스터 카트", "Kart Monstro", "Монстр-карт")),
    vehicle("1015", "dirt_digger", "motor", 3, "rebound", look((0.95, 0.45, 0.05), (0.15, 0.15, 0.15), "dirt"),
            unlock=46, gems=1150,
            text=names("Dirt Digger", "حفّار التراب", "泥地掘进者", "泥地掘進者", "خاک‌کن", "Fouisseur Tout-Terrain",
                       "Dreckwühler", "ダートディガー", "흙먼지 디거", "Escavador de Terra", "Грязекоп")),
    vehicle("1016", "rocket_toboggan", "slide", 3, "acc", look((0.75, 0.1, 0.1), (0.85, 0.85, 0.88), "rocket"),
            unlock=50, gems=1200, accelerate="rush_flame",
            text=names("Rocket Toboggan", "زلاجة الصاروخ", "火箭雪橇", "火箭雪橇", "سورتمه موشکی", "Luge Fusée",
                       "Raketenrodel", "ロケットそり", "로켓 썰매", "Trenó Foguete", "Ракетные санки")),
    vehicle("1017", "zebra_dash", "horse", 3, "none", look((0.95, 0.95, 0.95), (0.05, 0.05, 0.05), "stripes"),
            unlock=55, gems=1250, accelerate="rush_dust",
            text=names("Zebra Dash", "عدّاء الحمار الوحشي", "斑马疾驰", "斑馬疾馳", "گورخر تیزپا", "Zèbre Éclair",
                       "Zebra-Sprinter", "ゼブラダッシュ", "얼룩말 대시", "Zebra Veloz", "Зебра-рывок")),
    vehicle("1018", "twin_prop", "plane", 3, "lucky", look((0.2, 0.35, 0.75), (0.9, 0.9, 0.9), "twin"),
            unlock=60, gems=1300,
            text=names("Twin Prop", "المروحة المزدوجة", "双桨飞机", "雙槳飛機", "دوملخه", "Bimoteur",
                       "Doppelpropeller", "ツインプロップ", "쌍발 프롭", "Bimotor", "Двухвинтовой")),
    vehicle("1019", "lava_kart", "kart", 4, "rebound", look((0.25, 0.1, 0.08), (1.0, 0.35, 0.0), "lava"),
            unlock=65, gems=2100, accelerate="rush_flame",
            text=names("Lava Kart", "كارت الحمم", "熔岩卡丁车", "熔岩卡丁車", "کارت گدازه", "Kart de Lave",
                       "Lava-Kart", "ラヴァカート", "용암 카트", "Kart de Lava", "Лавовый карт")),
    vehicle("1020", "cloud_cutter", "plane", 4, "fever", look((0.75, 0.8, 0.85), (0.9, 0.1, 0.3), "jet"),
            unlock=70, gems=2200, accelerate="rush_plasma",
            text=names("Cloud Cutter", "قاطع السحب", "破云者", "破雲者", "ابرشکاف", "Fend-Nuages",
                       "Wolkenschneider", "クラウドカッター", "구름 가르개", "Corta-Nuvens", "Облакорез")),
    vehicle("1021", "phantom_cruiser", "motor", 4, "rebound",
            look((0.3, 0.05, 0.45), (0.3, 0.95, 0.85), "cruiser"), unlock=75, gems=2300, accelerate="rush_plasma",
            text=names("Phantom Cruiser", "الطراد الشبح", "幽灵巡航者", "幽靈巡航者", "کروزر شبح", "Croiseur Fantôme",
                       "Phantom-Cruiser", "ファントムクルーザー", "팬텀 크루저", "Cruzador Fantasma",
                       "Призрачный крейсер")),
    vehicle("1022", "crystal_unicorn", "horse", 4, "acc", look((0.85, 0.75, 0.98), (0.4, 0.9, 1.0), "unicorn"),
            unlock=80, gems=2400, accelerate="rush_plasma",
            text=names("Crystal Unicorn", "وحيد القرن البلوري", "水晶独角兽", "水晶獨角獸", "تک‌شاخ بلورین",
                       "Licorne de Cristal", "Kristall-Einhorn", "クリスタルユニコーン", "크리스탈 유니콘",
                       "Unicórnio de Cristal", "Хрустальный единорог")),
    vehicle("1023", "aurora_sleigh", "slide", 4, "lucky", look((0.1, 0.55, 0.4), (0.95, 0.8, 0.2), "sleigh"),
            unlock=85, gems=2500, accelerate="rush_snow",
            text=names("Aurora Sleigh", "مزلجة الشفق", "极光雪橇", "極光雪橇", "سورتمه شفق", "Traîneau Aurore",
                       "Polarlicht-Schlitten", "オーロラスレイ", "오로라 썰매", "Trenó Aurora", "Сани Авроры")),
]


def weapon(key, slug, kind, quality, feature, shape, colour, accent, stats, unlock=0, gems=0, ads=0,
           activity=False, multi=False, shipped=False, text=None):
    return dict(key=key, slug=slug, type=kind, quality=quality, feature=feature, shape=shape, colour=colour,
                accent=accent, stats=stats, unlock=unlock, gems=gems, ads=ads, activity=activity, multi=multi,
                shipped=shipped, names=text)


def stats(atk, distance, interval, buffer, motions, sound, attack, hit, times=1, single_hand=None):
    return dict(atk=atk, distance=distance, interval=interval, buffer=buffer, motions=motions, sound=sound,
                attack=attack, hit=hit, times=times, single_hand=single_hand)


SWING = ["attack_swing_right", "attack_swing_left"]
PISTOL = ["shoot_pistol", "shoot_pistol_left"]
GREY = (0.72, 0.74, 0.78)
DARK = (0.16, 0.16, 0.18)
WOOD = (0.55, 0.35, 0.18)

WEAPONS = [
    weapon("2001", "bat", "stick", 1, "rob", "bat", (0.78, 0.58, 0.34), DARK, None, shipped=True),
    weapon("2002", "revolver", "gun", 1, "critical", "pistol", DARK, WOOD, None, shipped=True),
    weapon("2003", "crowbar", "stick", 1, "absorbHP", "crowbar", (0.8, 0.12, 0.1), DARK, None, shipped=True),
    weapon("2004", "shotgun", "gun", 2, "rob", "rifle", (0.3, 0.3, 0.32), WOOD, None, shipped=True),
    weapon("2005", "katana", "stick", 2, "critical", "blade", GREY, DARK, None, shipped=True),
    weapon("2006", "uzi", "gun", 2, "revenge", "smg", (0.22, 0.22, 0.25), (0.4, 0.4, 0.42), None, shipped=True),
    weapon("2007", "chainsaw", "stick", 3, "revenge", "chainsaw", (0.95, 0.5, 0.1), GREY, None, multi=True,
           shipped=True),
    weapon("2008", "rocket_launcher", "gun", 3, "absorbHP", "launcher", (0.3, 0.45, 0.25), (0.8, 0.15, 0.1),
           None, shipped=True),
    weapon("2009", "golden_hammer", "stick", 4, "rob", "hammer", (1.0, 0.78, 0.2), WOOD, None, multi=True,
           activity=True, shipped=True),
    weapon("2010", "pipe_wrench", "stick", 1, "absorbHP", "wrench", (0.75, 0.2, 0.15), GREY,
           stats(82, 4.6, 1.0, 0.3, ["attack_swing_right", "attack_overhead"], "1101", "swing_trail", "hit_blunt"),
           unlock=4, gems=180, ads=4,
           text=names("Pipe Wrench", "مفتاح الأنابيب", "管钳", "管鉗", "آچار لوله", "Clé à Tube", "Rohrzange",
                      "パイプレンチ", "파이프 렌치", "Chave de Cano", "Трубный ключ")),
    weapon("2011", "nail_gun", "gun", 1, "rob", "nailgun", (0.95, 0.75, 0.1), DARK,
           stats(22, 14.0, 1.2, 0.5, PISTOL, "1105", "muzzle_flash", "hit_bullet", times=3, single_hand=True),
           unlock=5, gems=200, ads=4,
           text=names("Nail Gun", "مسدس المسامير", "射钉枪", "射釘槍", "میخ‌کوب", "Cloueuse", "Nagelpistole",
                      "ネイルガン", "못총", "Pistola de Pregos", "Гвоздомёт")),
    weapon("2012", "frying_pan", "stick", 2, "critical", "pan", (0.12, 0.12, 0.14), (0.6, 0.3, 0.15),
           stats(95, 4.6, 1.0, 0.3, SWING, "1108", "swing_trail", "hit_blunt"), unlock=9, gems=400, ads=6,
           text=names("Frying Pan", "المقلاة", "平底锅", "平底鍋", "ماهیتابه", "Poêle à Frire", "Bratpfanne",
                      "フライパン", "프라이팬", "Frigideira", "Сковорода")),
    weapon("2013", "crossbow", "gun", 2, "critical", "crossbow", WOOD, GREY,
           stats(110, 18.0, 1.6, 0.6, ["shoot_rifle"], "1102", "muzzle_flash", "hit_bullet", single_hand=False),
           unlock=12, gems=450,
           text=names("Crossbow", "القوس والنشاب", "十字弩", "十字弩", "کمان زنبورکی", "Arbalète", "Armbrust",
                      "クロスボウ", "석궁", "Besta", "Арбалет")),
    weapon("2014", "spiked_mace", "stick", 2, "revenge", "mace", (0.45, 0.45, 0.5), WOOD,
           stats(100, 5.0, 1.15, 0.35, ["attack_overhead", "attack_swing_left"], "1108", "swing_trail",
                 "hit_blunt"), unlock=14, gems=500, ads=6, multi=True,
           text=names("Spiked Mace", "الصولجان المسنن", "狼牙棒", "狼牙棒", "گرز خاردار", "Masse à Pointes",
                      "Morgenstern", "スパイクメイス", "가시 철퇴", "Maça Cravada", "Шипастая булава")),
    weapon("2015", "flamethrower", "gun", 3, "absorbHP", "flamer", (0.8, 0.1, 0.08), GREY,
           stats(28, 10.0, 1.8, 0.5, ["shoot_rifle"], "1103", "muzzle_fire", "hit_fire", times=5,
                 single_hand=False), unlock=18, gems=760,
           text=names("Flamethrower", "قاذف اللهب", "火焰喷射器", "火焰噴射器", "شعله‌افکن", "Lance-Flammes",
                      "Flammenwerfer", "火炎放射器", "화염방사기", "Lança-Chamas", "Огнемёт")),
    weapon("2016", "battle_axe", "stick", 3, "critical", "axe", (0.7, 0.72, 0.76), (0.4, 0.22, 0.1),
           stats(130, 5.2, 1.2, 0.35, ["attack_overhead", "attack_swing_right"], "1104", "swing_trail",
                 "hit_slash"), unlock=22, gems=800, multi=True,
           text=names("Battle Axe", "فأس المعركة", "战斧", "戰斧", "تبر جنگی", "Hache de Guerre", "Streitaxt",
                      "バトルアックス", "전투 도끼", "Machado de Guerra", "Боевой топор")),
    weapon("2017", "laser_pistol", "gun", 3, "rob", "laser", (0.9, 0.92, 0.95), (0.1, 0.85, 1.0),
           stats(75, 18.0, 0.9, 0.5, PISTOL, "1102", "muzzle_laser", "hit_spark", single_hand=True),
           unlock=25, gems=850,
           text=names("Laser Pistol", "مسدس الليزر", "激光手枪", "雷射手槍", "تپانچه لیزری", "Pistolet Laser",
                      "Laserpistole", "レーザーピストル", "레이저 권총", "Pistola Laser", "Лазерный пистолет")),
    weapon("2018", "trident", "stick", 3, "absorbHP", "trident", (0.2, 0.7, 0.65), (0.95, 0.8, 0.3),
           stats(125, 5.8, 1.0, 0.3, ["attack_thrust", "attack_swing_right"], "1104", "swing_trail", "hit_slash"),
           unlock=28, gems=900,
           text=names("Trident", "الرمح الثلاثي", "三叉戟", "三叉戟", "نیزه سه‌شاخ", "Trident", "Dreizack",
                      "トライデント", "삼지창", "Tridente", "Трезубец")),
    weapon("2019", "minigun", "gun", 3, "revenge", "minigun", (0.35, 0.35, 0.38), (0.85, 0.65, 0.2),
           stats(24, 15.0, 2.0, 0.6, ["shoot_heavy"], "1105", "muzzle_flash", "hit_bullet", times=6,
                 single_hand=False), unlock=32, gems=950,
           text=names("Minigun", "الرشاش الدوار", "加特林机枪", "加特林機槍", "مینی‌گان", "Minigun", "Minigun",
                      "ミニガン", "미니건", "Metralhadora Giratória", "Миниган")),
    weapon("2020", "frost_blade", "stick", 3, "critical", "blade", (0.6, 0.9, 1.0), (0.2, 0.3, 0.6),
           stats(120, 5.4, 0.85, 0.25, ["attack_swing_right", "attack_swing_left", "attack_thrust"], "1104",
                 "swing_trail", "hit_ice"), unlock=36, gems=1000,
           text=names("Frost Blade", "نصل الصقيع", "寒霜之刃", "寒霜之刃", "تیغ یخ", "Lame de Givre", "Frostklinge",
                      "フロストブレード", "서리 검", "Lâmina de Gelo", "Ледяной клинок")),
    weapon("2021", "plasma_rifle", "gun", 4, "absorbHP", "plasma", (0.15, 0.2, 0.3), (0.7, 0.2, 1.0),
           stats(140, 20.0, 1.5, 0.6, ["shoot_rifle"], "1107", "muzzle_laser", "hit_spark", single_hand=False),
           unlock=40, gems=1600,
           text=names("Plasma Rifle", "بندقية البلازما", "等离子步枪", "電漿步槍", "تفنگ پلاسما", "Fusil à Plasma",
                      "Plasmagewehr", "プラズマライフル", "플라즈마 소총", "Rifle de Plasma", "Плазменная винтовка")),
    weapon("2022", "thunder_hammer", "stick", 4, "revenge", "hammer", (0.3, 0.4, 0.9), (0.95, 0.9, 0.3),
           stats(175, 5.6, 1.25, 0.35, ["attack_overhead", "attack_swing_left"], "1108", "swing_trail",
                 "hit_spark"), unlock=44, gems=1700, multi=True,
           text=names("Thunder Hammer", "مطرقة الرعد", "雷霆之锤", "雷霆之錘", "پتک تندر", "Marteau du Tonnerre",
                      "Donnerhammer", "サンダーハンマー", "천둥 망치", "Martelo do Trovão", "Громовой молот")),
    weapon("2023", "sniper_rifle", "gun", 3, "critical", "sniper", (0.25, 0.3, 0.2), DARK,
           stats(200, 26.0, 2.4, 0.7, ["shoot_rifle"], "1103", "muzzle_flash", "hit_bullet", single_hand=False),
           unlock=48, gems=1100,
           text=names("Sniper Rifle", "بندقية القنص", "狙击步枪", "狙擊步槍", "تفنگ تک‌تیرانداز",
                      "Fusil de Précision", "Scharfschützengewehr", "スナイパーライフル", "저격 소총",
                      "Rifle de Precisão", "Снайперская винтовка")),
    weapon("2024", "dragon_glaive", "stick", 4, "absorbHP", "glaive", (0.85, 0.15, 0.1), (0.95, 0.75, 0.2),
           stats(180, 5.8, 1.2, 0.3, ["attack_swing_right", "attack_swing_left", "attack_overhead"], "1104",
                 "swing_trail", "hit_fire"), unlock=52, gems=1900, multi=True,
           text=names("Dragon Glaive", "سيف التنين الطويل", "龙牙关刀", "龍牙關刀", "تبرزین اژدها", "Glaive du Dragon",
                      "Drachenglefe", "ドラゴングレイブ", "용의 글레이브", "Glaive do Dragão", "Драконья глефа")),
    weapon("2025", "rail_gun", "gun", 4, "critical", "railgun", (0.2, 0.22, 0.28), (0.2, 0.6, 1.0),
           stats(230, 26.0, 2.2, 0.7, ["shoot_heavy"], "1107", "muzzle_laser", "hit_spark", single_hand=False),
           unlock=58, gems=2000,
           text=names("Rail Gun", "المدفع الكهرومغناطيسي", "电磁炮", "電磁砲", "ریل‌گان", "Canon Électrique",
                      "Schienenkanone", "レールガン", "레일건", "Canhão Elétrico", "Рельсотрон")),
    weapon("2026", "reaper_scythe", "stick", 4, "rob", "scythe", (0.2, 0.2, 0.22), (0.55, 0.9, 0.3),
           stats(170, 6.0, 1.15, 0.3, SWING, "1104", "swing_trail", "hit_slash"), unlock=64, gems=2100, multi=True,
           text=names("Reaper Scythe", "منجل الحاصد", "死神镰刀", "死神鐮刀", "داس درو", "Faux du Faucheur",
                      "Sensenmann-Sense", "リーパーサイズ", "사신의 낫", "Foice do Ceifador", "Коса жнеца")),
    weapon("2027", "golden_blaster", "gun", 4, "rob", "blaster", (1.0, 0.78, 0.2), (0.5, 0.1, 0.1),
           stats(50, 18.0, 1.5, 0.5, PISTOL, "1105", "muzzle_flash", "hit_explosion", times=4, single_hand=True),
           unlock=70, gems=2200,
           text=names("Golden Blaster", "المفجر الذهبي", "黄金爆破枪", "黃金爆破槍", "انفجارگر طلایی", "Blaster Doré",
                      "Goldener Blaster", "ゴールデンブラスター", "황금 블래스터", "Blaster Dourado", "Золотой бластер")),
]

# Weapons offered one after another as level trials.
TRIAL_WEAPONS = ["2004", "2005", "2007", "2012", "2016", "2019"]
