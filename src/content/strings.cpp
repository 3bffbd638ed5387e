/*
 * Keeps the game's interface texts in ten languages as one compiled-in table, a row for each key,
 * and turns it on demand into a lookup table for each language. A language is an index from 0 to
 * 9, and that index picks the column of a row, the locale entry and the built table alike, so
 * these orders have to change together. The built tables are made once and shared: addStringTables
 * hands them to a TableLocalization, while text reads them directly. The key list is taken from
 * the rows themselves and needs no table to be built first. Nothing here remembers a current
 * language, so text must be told which one to use.
 */
#include "content/strings.hpp"

#include <array>

namespace qh::content {

namespace {

// Sizes the text array of a row and the locale array, and bounds the loop that builds the tables.
// Too many entries in either array fail to compile, but too few do not: the missing ones are
// zero-filled, which for a text means a null pointer. Raising this to 11 therefore means adding an
// eleventh text to each row and an eleventh locale in the same change. The flag list in
// sprites.hpp has its own 10 and has to be kept in step by hand.
constexpr size_t kLanguages = 10;

// One key with its text in each language, held as pointers to string literals, so the rows own
// nothing and stay valid for the whole run. Writing the translations side by side means a new text
// is added in one place for all languages; languageTables later turns the rows into columns. In
// the "tool.wall" row, text[1] is "Walls" and text[3] is "Wände".
struct Row {
  // Looked up as a whole: the part before the dot only groups the rows for the reader, and
  // "loading" has no dot at all. Keys have to be unique. If two rows shared one, the later row's
  // texts would replace the earlier ones in the tables, while stringKeys would still list the key
  // twice.
  const char* key;
  // The position is the language index, so swapping two entries shows one language's words under
  // the other without any error. No entry may be left out, because a std::string is made from each
  // pointer and must not be given null. Texts are passed on as written: "{}" in "Level {}" is
  // still there when text returns it, so filling it in is the caller's job, and a translation has
  // to keep it. "\n" likewise stays in the text as a line break.
  std::array<const char*, kLanguages> text;  // zh en fr de ja ko pt ru es tr
};

// clang-format off
const Row kRows[] = {
    // Tools.
    {"tool.select", {"收税", "Collect", "Récolter", "Einsammeln", "集める", "모으기", "Coletar", "Собрать", "Recoger", "Topla"}},
    {"tool.delete", {"拆除", "Remove", "Démolir", "Abreißen", "取り壊す", "철거", "Demolir", "Снести", "Derribar", "Yık"}},
    {"tool.wall", {"墙壁", "Walls", "Murs", "Wände", "壁", "벽", "Paredes", "Стены", "Paredes", "Duvarlar"}},
    {"tool.window", {"窗户", "Windows", "Fenêtres", "Fenster", "窓", "창문", "Janelas", "Окна", "Ventanas", "Pencereler"}},
    {"tool.roof", {"屋顶", "Roofs", "Toits", "Dächer", "屋根", "지붕", "Telhados", "Крыши", "Tejados", "Çatılar"}},
    {"tool.ornament", {"装饰", "Decor", "Décor", "Deko", "飾り", "장식", "Decoração", "Декор", "Adornos", "Süsler"}},
    {"tool.color", {"颜色", "Colours", "Couleurs", "Farben", "色", "색상", "Cores", "Цвета", "Colores", "Renkler"}},
    {"tool.special", {"特殊", "Specials", "Spéciaux", "Extras", "特別", "특수", "Especiais", "Особые", "Especiales", "Özel"}},
    {"tool.rotate", {"旋转", "Turn", "Tourner", "Drehen", "回す", "회전", "Girar", "Повернуть", "Girar", "Döndür"}},
    {"tool.direction", {"旋转方向", "Turn direction", "Sens de rotation", "Drehrichtung", "回す向き", "회전 방향", "Sentido do giro", "Направление", "Sentido de giro", "Dönüş yönü"}},
    {"tool.undo", {"撤销", "Undo", "Annuler", "Rückgängig", "元に戻す", "되돌리기", "Desfazer", "Отменить", "Deshacer", "Geri al"}},
    {"tool.redo", {"重做", "Redo", "Rétablir", "Wiederholen", "やり直す", "다시 하기", "Refazer", "Повторить", "Rehacer", "Yinele"}},
    {"tool.roofSpecial", {"屋瓦", "Roof tiles", "Tuiles", "Dachziegel", "屋根瓦", "기와", "Telhas", "Черепица", "Tejas", "Kiremitler"}},
    // Panel titles.
    {"panel.gold", {"税收", "Taxes", "Impôts", "Steuern", "税金", "세금", "Impostos", "Налоги", "Impuestos", "Vergiler"}},
    {"panel.diamonds", {"钻石", "Diamonds", "Diamants", "Diamanten", "ダイヤモンド", "다이아몬드", "Diamantes", "Алмазы", "Diamantes", "Elmaslar"}},
    {"panel.shop", {"商店", "Shop", "Boutique", "Laden", "ショップ", "상점", "Loja", "Магазин", "Tienda", "Mağaza"}},
    {"panel.menu", {"菜单", "Menu", "Menu", "Menü", "メニュー", "메뉴", "Menu", "Меню", "Menú", "Menü"}},
    {"panel.language", {"语言", "Language", "Langue", "Sprache", "言語", "언어", "Idioma", "Язык", "Idioma", "Dil"}},
    {"panel.credits", {"制作人员", "Credits", "Crédits", "Mitwirkende", "クレジット", "제작진", "Créditos", "Авторы", "Créditos", "Emeği geçenler"}},
    {"panel.rate", {"喜欢 Quayholm 吗？", "Enjoying Quayholm?", "Vous aimez Quayholm ?", "Gefällt dir Quayholm?", "Quayholm は楽しいですか？", "Quayholm이 마음에 드세요?", "Gostando de Quayholm?", "Нравится Quayholm?", "¿Te gusta Quayholm?", "Quayholm'u sevdin mi?"}},
    // What stands between each three digits of a large figure.
    {"number.group", {",", ",", "\u00A0", ".", ",", ",", ".", "\u00A0", ".", "."}},
    // Gold and taxes.
    {"gold.pool", {"待收税金", "Tax pool", "Impôts à récolter", "Steuerkasse", "たまった税金", "모인 세금", "Impostos a coletar", "Собранные налоги", "Impuestos por cobrar", "Toplanacak vergi"}},
    {"gold.collect", {"收取", "Collect", "Récolter", "Einsammeln", "受け取る", "받기", "Coletar", "Забрать", "Cobrar", "Topla"}},
    {"gold.collectDouble", {"收取 ×2", "Collect ×2", "Récolter ×2", "Einsammeln ×2", "受け取る ×2", "받기 ×2", "Coletar ×2", "Забрать ×2", "Cobrar ×2", "Topla ×2"}},
    {"gold.collectQuad", {"收取 ×4", "Collect ×4", "Récolter ×4", "Einsammeln ×4", "受け取る ×4", "받기 ×4", "Coletar ×4", "Забрать ×4", "Cobrar ×4", "Topla ×4"}},
    {"gold.notEnough", {"金币不足", "Not enough gold", "Pas assez d'or", "Nicht genug Gold", "ゴールドが足りません", "골드가 부족합니다", "Ouro insuficiente", "Не хватает золота", "No hay suficiente oro", "Yeterli altın yok"}},
    // Crowns, levels and the diamond trade.
    {"crowns.cap", {"升级以建造更多", "Level up to build more", "Montez de niveau pour construire plus", "Steige auf, um mehr zu bauen", "レベルを上げるともっと建てられます", "레벨을 올리면 더 지을 수 있어요", "Suba de nível para construir mais", "Повысьте уровень, чтобы строить больше", "Sube de nivel para construir más", "Daha fazla inşa etmek için seviye atla"}},
    {"diamonds.trade", {"交换城镇", "Trade your town", "Échanger la ville", "Stadt eintauschen", "町を交換する", "마을 교환하기", "Trocar a cidade", "Обменять город", "Cambiar la ciudad", "Kasabayı takas et"}},
    {"diamonds.tradeDouble", {"交换 ×2", "Trade ×2", "Échanger ×2", "Eintauschen ×2", "交換 ×2", "교환 ×2", "Trocar ×2", "Обменять ×2", "Cambiar ×2", "Takas ×2"}},
    {"diamonds.notReady", {"建造超过 40 顶王冠的城镇", "Build a town of more than 40 crowns", "Construisez une ville de plus de 40 couronnes", "Baue eine Stadt mit mehr als 40 Kronen", "40 個より多い王冠の町を作りましょう", "왕관 40개가 넘는 마을을 지으세요", "Construa uma cidade com mais de 40 coroas", "Постройте город больше чем на 40 корон", "Construye una ciudad de más de 40 coronas", "40 taçtan büyük bir kasaba kur"}},
    {"diamonds.warning", {"你的城镇将被清空", "Your town will be cleared", "Votre ville sera effacée", "Deine Stadt wird abgerissen", "町は更地になります", "마을이 비워집니다", "Sua cidade será apagada", "Ваш город будет снесён", "Tu ciudad se vaciará", "Kasaban temizlenecek"}},
    // Shop.
    {"shop.rewards", {"奖励", "Rewards", "Récompenses", "Belohnungen", "ごほうび", "보상", "Recompensas", "Награды", "Recompensas", "Ödüller"}},
    {"shop.buildings", {"建筑", "Buildings", "Bâtiments", "Gebäude", "建物", "건물", "Construções", "Здания", "Edificios", "Binalar"}},
    {"shop.colors", {"颜色", "Colours", "Couleurs", "Farben", "色", "색상", "Cores", "Цвета", "Colores", "Renkler"}},
    {"shop.levelUp", {"升级", "Level up", "Niveau supérieur", "Aufsteigen", "レベルアップ", "레벨 업", "Subir de nível", "Новый уровень", "Subir de nivel", "Seviye atla"}},
    {"shop.randomItem", {"随机物品", "Random item", "Objet au hasard", "Zufälliges Teil", "ランダムアイテム", "무작위 아이템", "Item aleatório", "Случайный предмет", "Objeto al azar", "Rastgele eşya"}},
    {"shop.newItem", {"新物品！", "New item!", "Nouvel objet !", "Neues Teil!", "新しいアイテム！", "새 아이템!", "Novo item!", "Новый предмет!", "¡Objeto nuevo!", "Yeni eşya!"}},
    {"shop.allUnlocked", {"全部已解锁", "Everything unlocked", "Tout est débloqué", "Alles freigeschaltet", "すべて解放済み", "모두 잠금 해제됨", "Tudo desbloqueado", "Всё открыто", "Todo desbloqueado", "Her şey açıldı"}},
    {"shop.levelNow", {"等级 {}", "Level {}", "Niveau {}", "Stufe {}", "レベル {}", "레벨 {}", "Nível {}", "Уровень {}", "Nivel {}", "Seviye {}"}},
    {"shop.allCollected", {"全部收集完毕", "Everything collected", "Tout est collecté", "Alles gesammelt", "すべて集めました", "모두 모았어요", "Tudo coletado", "Всё собрано", "Todo reunido", "Hepsi toplandı"}},
    {"shop.level", {"等级", "Level", "Niveau", "Stufe", "レベル", "레벨", "Nível", "Уровень", "Nivel", "Seviye"}},
    // Sharing, visits and photos.
    {"share.button", {"分享城镇", "Share town", "Partager la ville", "Stadt teilen", "町をシェア", "마을 공유", "Compartilhar cidade", "Поделиться городом", "Compartir ciudad", "Kasabayı paylaş"}},
    {"share.copied", {"城镇链接已可发送", "Your town's link is ready to send", "Le lien de votre ville est prêt à envoyer", "Der Link zu deiner Stadt ist bereit", "町のリンクを送る準備ができました", "마을 링크를 보낼 준비가 됐어요", "O link da sua cidade está pronto", "Ссылка на ваш город готова", "El enlace de tu ciudad está listo", "Kasabanın bağlantısı gönderilmeye hazır"}},
    {"share.failed", {"无法分享城镇", "The town could not be shared", "La ville n'a pas pu être partagée", "Die Stadt konnte nicht geteilt werden", "町をシェアできませんでした", "마을을 공유하지 못했어요", "Não foi possível compartilhar a cidade", "Не удалось поделиться городом", "No se pudo compartir la ciudad", "Kasaba paylaşılamadı"}},
    {"visit.title", {"正在参观分享的城镇", "Visiting a shared town", "Visite d'une ville partagée", "Zu Besuch in einer geteilten Stadt", "シェアされた町を見学中", "공유된 마을 구경 중", "Visitando uma cidade compartilhada", "В гостях в чужом городе", "Visitando una ciudad compartida", "Paylaşılan bir kasabayı geziyorsun"}},
    {"visit.back", {"回到我的城镇", "Back to my town", "Retour à ma ville", "Zurück zu meiner Stadt", "自分の町に戻る", "내 마을로 돌아가기", "Voltar à minha cidade", "Назад в мой город", "Volver a mi ciudad", "Kasabama dön"}},
    {"visit.bad", {"无法打开这个城镇代码", "This town code cannot be opened", "Ce code de ville ne peut pas être ouvert", "Dieser Stadtcode lässt sich nicht öffnen", "この町のコードは開けません", "이 마을 코드는 열 수 없어요", "Este código de cidade não pode ser aberto", "Этот код города не открывается", "Este código de ciudad no se puede abrir", "Bu kasaba kodu açılamıyor"}},
    {"photo.saved", {"照片已保存", "Photo saved", "Photo enregistrée", "Foto gespeichert", "写真を保存しました", "사진을 저장했어요", "Foto salva", "Фото сохранено", "Foto guardada", "Fotoğraf kaydedildi"}},
    {"photo.failed", {"无法保存照片", "The photo could not be saved", "La photo n'a pas pu être enregistrée", "Das Foto konnte nicht gespeichert werden", "写真を保存できませんでした", "사진을 저장하지 못했어요", "Não foi possível salvar a foto", "Не удалось сохранить фото", "No se pudo guardar la foto", "Fotoğraf kaydedilemedi"}},
    // Menu.
    {"model.button", {"导出3D模型", "Export 3D model", "Exporter le modèle 3D", "3D-Modell exportieren", "3Dモデルを書き出す", "3D 모델 내보내기", "Exportar modelo 3D", "Экспорт 3D-модели", "Exportar modelo 3D", "3B modeli dışa aktar"}},
    {"model.saved", {"3D模型已保存", "3D model saved", "Modèle 3D enregistré", "3D-Modell gespeichert", "3Dモデルを保存しました", "3D 모델을 저장했어요", "Modelo 3D salvo", "3D-модель сохранена", "Modelo 3D guardado", "3B model kaydedildi"}},
    {"model.failed", {"无法保存3D模型", "The 3D model could not be saved", "Le modèle 3D n'a pas pu être enregistré", "Das 3D-Modell konnte nicht gespeichert werden", "3Dモデルを保存できませんでした", "3D 모델을 저장하지 못했어요", "Não foi possível salvar o modelo 3D", "Не удалось сохранить 3D-модель", "No se pudo guardar el modelo 3D", "3B model kaydedilemedi"}},
    {"album.button", {"城镇相册", "Album", "Album", "Album", "アルバム", "앨범", "Álbum", "Альбом", "Álbum", "Albüm"}},
    {"panel.album", {"交换过的城镇", "Traded towns", "Villes échangées", "Eingetauschte Städte", "交換した町", "교환한 마을", "Cidades trocadas", "Обменянные города", "Ciudades intercambiadas", "Takas edilen kasabalar"}},
    {"album.empty", {"还没有交换过城镇：用城镇换钻石后，它会保存在这里", "No towns traded yet: a town traded for diamonds is kept here", "Aucune ville échangée : une ville échangée contre des diamants est gardée ici", "Noch keine Stadt eingetauscht: Eine gegen Diamanten getauschte Stadt bleibt hier", "まだ町を交換していません。ダイヤと交換した町はここに残ります", "아직 교환한 마을이 없어요. 다이아몬드와 바꾼 마을은 여기에 남아요", "Nenhuma cidade trocada ainda: uma cidade trocada por diamantes fica aqui", "Пока нет обменянных городов: город, обменянный на алмазы, хранится здесь", "Aún no has intercambiado ciudades: una ciudad cambiada por diamantes se guarda aquí", "Henüz takas edilen kasaba yok: elmasla takas edilen kasaba burada saklanır"}},
    {"album.deleteAsk", {"从相册中删除这个城镇？", "Delete this town from the album?", "Supprimer cette ville de l'album ?", "Diese Stadt aus dem Album löschen?", "この町をアルバムから削除しますか？", "이 마을을 앨범에서 삭제할까요?", "Excluir esta cidade do álbum?", "Удалить этот город из альбома?", "¿Borrar esta ciudad del álbum?", "Bu kasaba albümden silinsin mi?"}},
    {"album.yes", {"删除", "Delete", "Supprimer", "Löschen", "削除", "삭제", "Excluir", "Удалить", "Borrar", "Sil"}},
    {"album.no", {"保留", "Keep", "Garder", "Behalten", "残す", "남기기", "Manter", "Оставить", "Conservar", "Sakla"}},
    {"album.damaged", {"相册的一部分无法读取，已跳过", "Part of the album could not be read and was skipped", "Une partie de l'album n'a pas pu être lue et a été ignorée", "Ein Teil des Albums war nicht lesbar und wurde übersprungen", "アルバムの一部が読めなかったため飛ばしました", "앨범 일부를 읽지 못해 건너뛰었어요", "Parte do álbum não pôde ser lida e foi ignorada", "Часть альбома не удалось прочитать, она пропущена", "Parte del álbum no se pudo leer y se omitió", "Albümün bir kısmı okunamadı ve atlandı"}},
    {"menu.sound", {"声音", "Sound", "Son", "Ton", "サウンド", "소리", "Som", "Звук", "Sonido", "Ses"}},
    {"menu.moreGames", {"更多游戏", "More games", "Plus de jeux", "Weitere Spiele", "ほかのゲーム", "다른 게임", "Mais jogos", "Другие игры", "Más juegos", "Diğer oyunlar"}},
    {"menu.updateReady", {"更新已就绪：下次启动时生效", "An update is ready: it starts next time", "Une mise à jour est prête : elle démarre la prochaine fois", "Ein Update ist bereit: Es startet beim nächsten Mal", "アップデートの準備ができました：次回の起動から始まります", "업데이트가 준비되었습니다: 다음 실행부터 시작됩니다", "Uma atualização está pronta: ela começa na próxima vez", "Обновление готово: оно запустится в следующий раз", "Hay una actualización lista: empieza la próxima vez", "Bir güncelleme hazır: bir dahaki sefere başlar"}},
    {"menu.close", {"关闭", "Close", "Fermer", "Schließen", "閉じる", "닫기", "Fechar", "Закрыть", "Cerrar", "Kapat"}},
    // Rating prompt.
    {"rate.question", {"愿意给游戏评分吗？", "Would you rate the game?", "Voulez-vous noter le jeu ?", "Möchtest du das Spiel bewerten?", "ゲームを評価してくれますか？", "게임을 평가해 주시겠어요?", "Quer avaliar o jogo?", "Оцените игру?", "¿Quieres valorar el juego?", "Oyunu değerlendirir misin?"}},
    {"rate.yes", {"评分", "Rate", "Noter", "Bewerten", "評価する", "평가하기", "Avaliar", "Оценить", "Valorar", "Değerlendir"}},
    {"rate.later", {"以后再说", "Later", "Plus tard", "Später", "あとで", "나중에", "Depois", "Позже", "Más tarde", "Sonra"}},
    {"rate.stars", {"你会打几颗星？", "How many stars?", "Combien d'étoiles ?", "Wie viele Sterne?", "星はいくつ？", "별 몇 개를 주시겠어요?", "Quantas estrelas?", "Сколько звёзд?", "¿Cuántas estrellas?", "Kaç yıldız?"}},
    {"rate.thanks", {"谢谢！", "Thank you!", "Merci !", "Danke!", "ありがとう！", "감사합니다!", "Obrigado!", "Спасибо!", "¡Gracias!", "Teşekkürler!"}},
    // Tutorial.
    {"tutorial.pick", {"选择要建造的东西", "Choose what to build", "Choisissez quoi construire", "Wähle, was du baust", "建てるものを選ぼう", "지을 것을 고르세요", "Escolha o que construir", "Выберите, что строить", "Elige qué construir", "Ne inşa edeceğini seç"}},
    {"tutorial.sea", {"点击海面建造平台", "Tap the sea to build a platform", "Touchez la mer pour construire un quai", "Tippe aufs Meer, um einen Steg zu bauen", "海をタップして足場を作ろう", "바다를 눌러 부두를 지으세요", "Toque no mar para construir um cais", "Нажмите на море, чтобы построить причал", "Toca el mar para construir un muelle", "İskele kurmak için denize dokun"}},
    {"tutorial.wall", {"选择墙壁，然后点击平台", "Pick a wall, then tap a platform", "Choisissez un mur, puis touchez un quai", "Wähle eine Wand und tippe auf einen Steg", "壁を選んで足場をタップしよう", "벽을 고른 뒤 부두를 누르세요", "Escolha uma parede e toque num cais", "Выберите стену и нажмите на причал", "Elige una pared y toca un muelle", "Bir duvar seç, sonra iskeleye dokun"}},
    {"tutorial.roof", {"在房子上加个屋顶", "Put a roof on your house", "Posez un toit sur la maison", "Setz ein Dach auf dein Haus", "家に屋根をのせよう", "집에 지붕을 올리세요", "Coloque um telhado na casa", "Поставьте крышу на дом", "Pon un tejado a tu casa", "Evine bir çatı koy"}},
    {"tutorial.gold", {"向你的城镇收税", "Collect taxes from your town", "Récoltez les impôts de votre ville", "Sammle die Steuern deiner Stadt ein", "町から税金を集めよう", "마을에서 세금을 거두세요", "Colete os impostos da sua cidade", "Соберите налоги со своего города", "Cobra los impuestos de tu ciudad", "Kasabandan vergi topla"}},
    {"tutorial.next", {"下一步", "Next", "Suivant", "Weiter", "次へ", "다음", "Próximo", "Далее", "Siguiente", "İleri"}},
    // Loading and reminders.
    {"loading", {"加载中…", "Loading…", "Chargement…", "Lädt…", "読み込み中…", "불러오는 중…", "Carregando…", "Загрузка…", "Cargando…", "Yükleniyor…"}},
    {"reminder.title", {"金币！", "Gold!", "De l'or !", "Gold!", "ゴールド！", "골드!", "Ouro!", "Золото!", "¡Oro!", "Altın!"}},
    {"reminder.message", {"向你的城镇收税", "Collect taxes from your town", "Récoltez les impôts de votre ville", "Sammle die Steuern deiner Stadt ein", "町から税金を集めよう", "마을에서 세금을 거두세요", "Colete os impostos da sua cidade", "Соберите налоги со своего города", "Cobra los impuestos de tu ciudad", "Kasabandan vergi topla"}},
    {"credits.version", {"版本 {}", "Version {}", "Version {}", "Version {}", "バージョン {}", "버전 {}", "Versão {}", "Версия {}", "Versión {}", "Sürüm {}"}},
    {"credits.libraries", {"使用的库和字体", "Made with these libraries and fonts", "Réalisé avec ces bibliothèques et polices", "Gemacht mit diesen Bibliotheken und Schriften", "使用しているライブラリとフォント", "사용한 라이브러리와 글꼴", "Feito com estas bibliotecas e fontes", "Сделано с этими библиотеками и шрифтами", "Hecho con estas bibliotecas y fuentes", "Bu kütüphaneler ve yazı tipleriyle yapıldı"}},
    {"credits.text", {"Quayholm\n一座建在海上的小镇", "Quayholm\nA little town on the sea", "Quayholm\nUne petite ville sur la mer", "Quayholm\nEine kleine Stadt auf dem Meer", "Quayholm\n海の上の小さな町", "Quayholm\n바다 위의 작은 마을", "Quayholm\nUma pequena cidade sobre o mar", "Quayholm\nМаленький город на море", "Quayholm\nUn pueblito sobre el mar", "Quayholm\nDenizin üstünde küçük bir kasaba"}},
    // The save banner.
    {"save.failed", {"上次的更改未能保存。\n点击重试；下次更改时游戏也会重试。", "Your last change could not be saved.\nTap to try again; the game also tries at your next change.", "Votre dernière modification n'a pas pu être enregistrée.\nTouchez pour réessayer ; le jeu réessaie aussi à la suivante.", "Deine letzte Änderung konnte nicht gespeichert werden.\nTippe zum erneuten Versuch; das Spiel versucht es auch bei der nächsten.", "最後の変更を保存できませんでした。\nタップで再試行。次の変更時にも再試行します。", "마지막 변경을 저장하지 못했습니다.\n눌러서 다시 시도하세요. 다음 변경 때도 다시 시도합니다.", "Não foi possível salvar sua última alteração.\nToque para tentar de novo; o jogo também tenta na próxima.", "Последнее изменение не удалось сохранить.\nНажмите, чтобы повторить; игра повторит и при следующем.", "No se pudo guardar tu último cambio.\nToca para reintentar; el juego también lo intenta en el próximo.", "Son değişikliğin kaydedilemedi.\nYeniden denemek için dokun; oyun bir sonrakinde de dener."}},
    {"save.full", {"上次的更改未能保存：设备空间已满。\n请释放一些空间，然后点击重试。", "Your last change could not be saved: the device is full.\nFree some space, then tap to try again.", "Votre dernière modification n'a pas pu être enregistrée : l'appareil est plein.\nLibérez de l'espace, puis touchez pour réessayer.", "Deine letzte Änderung konnte nicht gespeichert werden: Das Gerät ist voll.\nSchaffe Platz und tippe dann zum erneuten Versuch.", "最後の変更を保存できませんでした：空き容量がありません。\n空きを作ってからタップで再試行してください。", "마지막 변경을 저장하지 못했습니다: 저장 공간이 가득 찼습니다.\n공간을 비운 뒤 눌러서 다시 시도하세요.", "Não foi possível salvar sua última alteração: o aparelho está cheio.\nLibere espaço e toque para tentar de novo.", "Последнее изменение не удалось сохранить: на устройстве нет места.\nОсвободите место и нажмите, чтобы повторить.", "No se pudo guardar tu último cambio: el dispositivo está lleno.\nLibera espacio y toca para reintentar.", "Son değişikliğin kaydedilemedi: cihazda yer kalmadı.\nBiraz yer aç, sonra yeniden denemek için dokun."}},
    {"save.restored", {"一个损坏的存档文件已由其备份替换。\n损坏的文件已另行保留。点击关闭。", "A damaged save file was replaced by its backup copy.\nThe damaged one is kept aside. Tap to close.", "Un fichier de sauvegarde abîmé a été remplacé par sa copie.\nL'original abîmé est conservé à part. Touchez pour fermer.", "Eine beschädigte Speicherdatei wurde durch ihre Sicherung ersetzt.\nDie beschädigte wird aufbewahrt. Tippe zum Schließen.", "壊れたセーブファイルをバックアップで置き換えました。\n壊れたファイルは別に保管しています。タップで閉じる。", "손상된 저장 파일을 백업본으로 바꿨습니다.\n손상된 파일은 따로 보관했습니다. 눌러서 닫기.", "Um arquivo salvo danificado foi substituído pela cópia de segurança.\nO danificado foi guardado à parte. Toque para fechar.", "Повреждённый файл сохранения заменён резервной копией.\nПовреждённый сохранён отдельно. Нажмите, чтобы закрыть.", "Un archivo de guardado dañado se sustituyó por su copia de seguridad.\nEl dañado se guarda aparte. Toca para cerrar.", "Bozuk bir kayıt dosyası yedeğiyle değiştirildi.\nBozuk dosya ayrıca saklanıyor. Kapatmak için dokun."}},
    {"save.lostProgress", {"你的进度文件已损坏，已另行保留。\n城镇得以保留；等级、钻石和税收重新开始。点击关闭。", "Your progress file was damaged and is kept aside.\nYour town is kept; level, diamonds and taxes start anew. Tap to close.", "Votre fichier de progression était abîmé ; il est conservé à part.\nLa ville reste ; niveau, diamants et impôts repartent de zéro. Touchez pour fermer.", "Deine Fortschrittsdatei war beschädigt und wird aufbewahrt.\nDie Stadt bleibt; Stufe, Diamanten und Steuern beginnen neu. Tippe zum Schließen.", "進行状況のファイルが壊れていたため、別に保管しました。\n町はそのまま。レベル、ダイヤ、税金は最初からです。タップで閉じる。", "진행 파일이 손상되어 따로 보관했습니다.\n마을은 그대로이며 레벨, 다이아몬드, 세금은 새로 시작합니다. 눌러서 닫기.", "Seu arquivo de progresso estava danificado e foi guardado à parte.\nA cidade continua; nível, diamantes e impostos recomeçam. Toque para fechar.", "Файл прогресса был повреждён и сохранён отдельно.\nГород остался; уровень, алмазы и налоги начинаются заново. Нажмите, чтобы закрыть.", "Tu archivo de progreso estaba dañado y se guarda aparte.\nLa ciudad sigue; nivel, diamantes e impuestos empiezan de nuevo. Toca para cerrar.", "İlerleme dosyan bozuktu ve ayrıca saklanıyor.\nKasaban duruyor; seviye, elmaslar ve vergiler baştan başlıyor. Kapatmak için dokun."}},
    {"save.lostTown", {"一个城镇文件已损坏，已另行保留。\n其中的内容已从城镇中缺失。点击关闭。", "A town file was damaged and is kept aside.\nWhat it held is missing from your town. Tap to close.", "Un fichier de la ville était abîmé ; il est conservé à part.\nCe qu'il contenait manque à votre ville. Touchez pour fermer.", "Eine Stadtdatei war beschädigt und wird aufbewahrt.\nIhr Inhalt fehlt deiner Stadt. Tippe zum Schließen.", "町のファイルが壊れていたため、別に保管しました。\nその分が町から失われています。タップで閉じる。", "마을 파일이 손상되어 따로 보관했습니다.\n그 안의 내용은 마을에서 빠졌습니다. 눌러서 닫기.", "Um arquivo da cidade estava danificado e foi guardado à parte.\nO que ele continha falta na sua cidade. Toque para fechar.", "Файл города был повреждён и сохранён отдельно.\nТо, что в нём было, пропало из города. Нажмите, чтобы закрыть.", "Un archivo de la ciudad estaba dañado y se guarda aparte.\nLo que contenía falta en tu ciudad. Toca para cerrar.", "Bir kasaba dosyası bozuktu ve ayrıca saklanıyor.\nİçindekiler kasabanda eksik. Kapatmak için dokun."}},
    {"save.lostUnlocks", {"你的解锁记录已损坏，已另行保留。\n初始材料已重新解锁。点击关闭。", "Your unlocks were damaged and are kept aside.\nThe starter materials are unlocked again. Tap to close.", "Vos déblocages étaient abîmés ; ils sont conservés à part.\nLes matériaux de départ sont de nouveau débloqués. Touchez pour fermer.", "Deine Freischaltungen waren beschädigt und werden aufbewahrt.\nDie Startmaterialien sind wieder freigeschaltet. Tippe zum Schließen.", "解放データが壊れていたため、別に保管しました。\n最初の素材はもう一度解放されています。タップで閉じる。", "잠금 해제 기록이 손상되어 따로 보관했습니다.\n기본 재료는 다시 해제되었습니다. 눌러서 닫기.", "Seus desbloqueios estavam danificados e foram guardados à parte.\nOs materiais iniciais foram desbloqueados de novo. Toque para fechar.", "Файл открытых предметов был повреждён и сохранён отдельно.\nНачальные материалы снова открыты. Нажмите, чтобы закрыть.", "Tus desbloqueos estaban dañados y se guardan aparte.\nLos materiales iniciales vuelven a estar desbloqueados. Toca para cerrar.", "Kilit açma kayıtların bozuktu ve ayrıca saklanıyor.\nBaşlangıç malzemeleri yeniden açıldı. Kapatmak için dokun."}},
    {"save.lostSettings", {"一个设置文件已损坏，已另行保留。\n声音和时间重新开始。点击关闭。", "A settings file was damaged and is kept aside.\nSound and times start anew. Tap to close.", "Un fichier de réglages était abîmé ; il est conservé à part.\nLe son et les horaires repartent de zéro. Touchez pour fermer.", "Eine Einstellungsdatei war beschädigt und wird aufbewahrt.\nTon und Zeiten beginnen neu. Tippe zum Schließen.", "設定ファイルが壊れていたため、別に保管しました。\nサウンドと時刻は最初からです。タップで閉じる。", "설정 파일이 손상되어 따로 보관했습니다.\n소리와 시간은 새로 시작합니다. 눌러서 닫기.", "Um arquivo de configurações estava danificado e foi guardado à parte.\nSom e horários recomeçam. Toque para fechar.", "Файл настроек был повреждён и сохранён отдельно.\nЗвук и время начинаются заново. Нажмите, чтобы закрыть.", "Un archivo de ajustes estaba dañado y se guarda aparte.\nEl sonido y las horas empiezan de nuevo. Toca para cerrar.", "Bir ayar dosyası bozuktu ve ayrıca saklanıyor.\nSes ve zamanlar baştan başlıyor. Kapatmak için dokun."}},
};
// clang-format on

const std::array<Locale, kLanguages> kLocales = {{
    {"zh-Hans", "中文"},
    {"en", "English"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"ja", "日本語"},
    {"ko", "한국어"},
    {"pt", "Português"},
    {"ru", "Русский"},
    {"es", "Español"},
    {"tr", "Türkçe"},
}};

}  // namespace

// Turns the rows, which are grouped by key, into one table for each language, grouped by locale.
// The first call does the work and later calls return the same vector, so a caller should bind the
// result to a reference; a plain auto would copy all ten tables. The position in the vector is the
// language index that text expects.
const std::vector<LanguageTable>& languageTables() {
  // A function-local static is initialised once, even when several threads make the first call
  // together, and the others wait until it is complete. Calling the lambda on the spot lets the
  // vector be filled by a loop and still be const afterwards. That constness matters because text
  // hands out pointers into these tables internally and relies on them not changing.
  static const std::vector<LanguageTable> tables = [] {
    std::vector<LanguageTable> t;
    // The same l selects the locale, the column and, through push_back, the place in the result,
    // which is what keeps the three in agreement. With l = 3 the pass takes the locale {"de",
    // "Deutsch"}, stores "Wände" under "tool.wall", and the finished table becomes element 3.
    for (size_t l = 0; l < kLanguages; ++l) {
      // Declared inside the loop so that each language starts from an empty table. The one from
      // the previous pass has been moved from and should not be filled again.
      LanguageTable table;
      // The locale is matched by position, not by its tag. The first one is "zh-Hans" here but
      // "zh" in kFlagLanguages, so comparing the two lists as strings would miss Chinese, while
      // index 0 means Chinese in both.
      table.locale = kLocales[l];
      // Copies the literals into the table's own strings, visiting all rows again for each
      // language. Since the same rows are used each time, the ten tables end up with the same set
      // of keys. The subscript inserts a new key or overwrites an existing one, which is why a
      // repeated key ends with the text of its last row.
      for (const Row& r : kRows) table.texts[r.key] = r.text[l];
      // The table is complete at this point and not read again in this pass, so it can be moved
      // instead of copying its whole map of texts. Anything else to be stored in it has to go
      // above this line.
      t.push_back(std::move(table));
    }
    return t;
  }();
  return tables;
}

// Lists the keys in the order of the rows, starting with "tool.select", whatever order the
// language tables keep internally. It reads the rows directly, so calling it does not build those
// tables. Both are made from the same rows, so each key listed here is found in each of the ten
// languages, which makes the list suitable for walking through all texts.
const std::vector<std::string>& stringKeys() {
  // Built on the first call and shared from then on, in the same way as the language tables. The
  // returned reference stays good until the program's statics are destroyed at exit.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    // Builds each std::string in place from the row's literal. There is no test for repeats: the
    // list has exactly as many entries as there are rows.
    for (const Row& r : kRows) k.emplace_back(r.key);
    return k;
  }();
  return keys;
}

// Registers the ten languages with a localization object supplied by the caller, which stays the
// owner of it. The tables are built here if nothing has asked for them yet. No record is kept of
// earlier calls, so calling this twice on one object passes it the same ten locales twice.
void addStringTables(TableLocalization& localization) {
  // Goes in language index order, so Chinese is added first and Turkish last. The loop variable is
  // a reference into the shared static tables, not a copy, so what addLocale receives lives on
  // after the loop and after this function returns.
  for (const auto& t : languageTables()) localization.addLocale(t.locale, t.texts);
}

// Finds a text by language index in up to three steps: the language asked for, then English, then
// the key itself, so there is a result for any index and key. text(2, "menu.close") gives
// "Fermer"; text(-1, "menu.close") and text(10, "menu.close") both give "Close". The two spare
// flag slots, 10 and 11, therefore read as English. The result is a copy, which the caller may
// change, for example to fill in "{}", without touching the shared tables.
std::string text(int language, const std::string& key) {
  const auto& tables = languageTables();
  // Returns a pointer so that a missing key (null) can be told from a text that is present, and so
  // that nothing is copied until a match is chosen. It does not check l, so the caller has to pass
  // an index below tables.size(). Capturing by reference is fine because the lambda is used only
  // within this call.
  auto find = [&](size_t l) -> const std::string* {
    // Uses find, not the subscript: the tables are const, and a subscript on a map would add an
    // empty entry for each unknown key instead of reporting it as missing.
    auto it = tables[l].texts.find(key);
    // The end iterator must be ruled out before it->second is touched. The address returned points
    // into the static tables, not into anything local to the lambda, so it is still valid after
    // the lambda ends.
    return it == tables[l].texts.end() ? nullptr : &it->second;
  };
  // The range is checked before find indexes the vector. The sign test comes first so that the
  // cast is made only on a value that keeps its meaning; -1 as a size_t would be the largest value
  // the type holds. With ten tables, 9 passes and 10 does not. An index in range whose key is
  // missing does not stop here but falls through to English.
  if (language >= 0 && static_cast<size_t>(language) < tables.size())
    if (const auto* s = find(static_cast<size_t>(language))) return *s;
  // Index 1 is English in the column order, so this number has to follow if the columns are ever
  // reordered. It needs no range check because the tables always number ten. As all languages
  // share the same keys, a key missing from the requested language is missing here too; what this
  // step really serves is an index out of range.
  if (const auto* s = find(1)) return *s;
  // An unknown key comes back unchanged, with no exception and no message, so a misspelt key shows
  // up as itself on the screen: text(0, "tool.bridge") returns "tool.bridge". A caller that must
  // know whether a text exists can compare the result with the key it passed or look in
  // stringKeys.
  return key;
}

}  // namespace qh::content
